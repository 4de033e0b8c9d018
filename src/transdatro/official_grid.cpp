/*
 * Reads a grid of east and north shifts, with Helmert parameters for both directions, from either
 * of two file formats into one OfficialGrid. read_grid_file limits the size and picks the reader
 * by suffix; the JSON reader takes the Helmert sets from the file, the binary one uses the
 * constants kept here. Both pass the limits and steps through set_geometry before storing a node,
 * because the data is checked against the node counts derived there. A refusal gives nullopt and,
 * if the caller passed a pointer, the reason in Romanian.
 */
#include "transdatro/official_grid.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

namespace velamira {

namespace {

// Far above the 53 × 72 nodes of the national grid, far below what would
// strain memory.
constexpr qint64 MAX_NODES = 4'000'000;
// Marks a node without data in the binary grid; read_transdatro_grd stores NaN in its place, as
// read_layer does for the JSON grid.
constexpr double GRD_NO_DATA = 999.0;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Returns false so that a check can report and leave in one statement. A null `error` drops the
// reason.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Like fail, for functions that return an optional: nullopt converts to an empty one of any type.
std::nullopt_t refused(QString *error, const QString &why)
{
    fail(error, why);
    return std::nullopt;
}

// Checks the grid's geometry and derives its node counts from its extent.
bool set_geometry(ShiftGrid &g, double min_e, double max_e, double min_n, double max_n,
                  double step_e, double step_n, QString *error)
{
    // Has to come first: the comparisons below are false for NaN, so a NaN limit would pass them
    // and reach the casts to int.
    for (double v : {min_e, max_e, min_n, max_n, step_e, step_n}) {
        if (!std::isfinite(v))
            return fail(error, QStringLiteral("antetul grilei conține valori nenumerice"));
    }
    if (step_e <= 0 || step_n <= 0 || max_e <= min_e || max_n <= min_n)
        return fail(error, QStringLiteral("antetul grilei are limite sau pași imposibili"));
    // Both edges carry nodes, hence the + 1: an extent of 90 with a step of 30 has nodes at 0, 30,
    // 60 and 90, so 4.
    const double cols = (max_e - min_e) / step_e + 1;
    const double rows = (max_n - min_n) / step_n + 1;
    // Each count is tested alone and then their product, all in double, so a huge extent is
    // refused before the casts to int could overflow.
    if (cols > double(MAX_NODES) || rows > double(MAX_NODES) ||
        std::round(cols) * std::round(rows) > double(MAX_NODES))
        return fail(error, QStringLiteral("grila are prea multe noduri"));
    // An extent of 100 with a step of 30 gives 4.33 columns and is refused. The tolerance admits
    // the rounding error of steps that binary cannot hold exactly.
    if (std::abs(cols - std::round(cols)) > 1e-6 || std::abs(rows - std::round(rows)) > 1e-6)
        return fail(error, QStringLiteral("limitele grilei nu cad pe noduri întregi"));
    g.min_e = min_e;
    g.min_n = min_n;
    g.step_e = step_e;
    g.step_n = step_n;
    g.ncols = int(std::round(cols));
    g.nrows = int(std::round(rows));
    // `g` is already filled when this fails, so a caller must discard the grid on false, as both
    // readers do.
    if (g.ncols < 4 || g.nrows < 4)
        return fail(error, QStringLiteral("grila are mai puțin de 4 × 4 noduri"));
    return true;
}

bool read_helmert(const QJsonObject &params, const char *name, Helmert2D &h, QString *error)
{
    const QJsonValue set = params.value(QLatin1String(name));
    if (!set.isObject())
        return fail(error, QStringLiteral("lipsesc parametrii Helmert „%1”").arg(name));
    // The two arrays run in parallel: entry k of `keys` names the value for entry k of `fields`.
    // After a failure `h` may be partly filled.
    double *fields[] = {&h.te, &h.tn, &h.dm, &h.rz};
    const char *keys[] = {"tE", "tN", "dm", "Rz"};
    for (int k = 0; k < 4; ++k) {
        const QJsonValue v = set.toObject().value(QLatin1String(keys[k]));
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            return fail(error, QStringLiteral("parametrul Helmert „%1.%2” lipsește sau nu e număr")
                                   .arg(name, keys[k]));
        *fields[k] = v.toDouble();
    }
    return true;
}

bool read_number(const QJsonObject &obj, const char *key, double &out, QString *error)
{
    const QJsonValue v = obj.value(QLatin1String(key));
    // A missing key gives an undefined value, which this refuses too. Only the type is checked;
    // set_geometry tests the limits and steps themselves.
    if (!v.isDouble())
        return fail(error, QStringLiteral("metadatele grilei nu au „%1”").arg(key));
    out = v.toDouble();
    return true;
}

// One layer of the JSON grid: nrows arrays of ncols numbers or "NaN".
bool read_layer(const QJsonValue &layer, const ShiftGrid &g, std::vector<double> &out,
                QString *error)
{
    const QJsonArray rows = layer.toArray();
    if (!layer.isArray() || rows.size() != g.nrows)
        return fail(error, QStringLiteral("numărul de rânduri al grilei nu se potrivește cu "
                                          "metadatele"));
    out.clear();
    // The counts have passed set_geometry, so this takes at most 4,000,000 doubles, 32 MB.
    out.reserve(std::size_t(g.nrows) * std::size_t(g.ncols));
    for (const QJsonValue &row : rows) {
        const QJsonArray values = row.toArray();
        if (!row.isArray() || values.size() != g.ncols)
            return fail(error, QStringLiteral("numărul de coloane al grilei nu se potrivește cu "
                                              "metadatele"));
        // JSON has no NaN number, so a node without data comes as the string "NaN"; other strings,
        // null and nested values are refused. Values are appended row by row, which puts column c
        // of row r at r * ncols + c.
        for (const QJsonValue &v : values) {
            if (v.isDouble() && std::isfinite(v.toDouble()))
                out.push_back(v.toDouble());
            else if (v.isString() && v.toString() == QLatin1String("NaN"))
                out.push_back(NaN);
            else
                return fail(error, QStringLiteral("grila conține o valoare care nu e număr"));
        }
    }
    return true;
}

} // namespace

Helmert2D transdatro_to_stereo()
{
    // Filled by position, so the numbers depend on the order of Helmert2D's members.
    return {119.7358, 31.8051, 0.11559991, -0.22739706};
}

Helmert2D transdatro_to_etrs()
{
    // The values of transdatro_to_stereo with their signs turned; a change to one set needs the
    // same change in the other.
    return {-119.7358, -31.8051, -0.11559991, 0.22739706};
}

std::optional<OfficialGrid> read_romgeo_grid(QByteArrayView json, QString *error)
{
    // Qt's reader: twice as fast as a general one on this file, which is read
    // at every start.
    QJsonParseError parse_error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toByteArray(), &parse_error);
    if (parse_error.error != QJsonParseError::NoError || !doc.isObject())
        return refused(error, QStringLiteral("fișierul nu este JSON valid"));
    const QJsonObject root = doc.object();
    // Indexing a value that is not an object gives an undefined value, so the one isObject test
    // below also covers a missing or wrong "params" or "grids".
    const QJsonValue params = root.value(QLatin1String("params"))[QLatin1String("helmert")];
    const QJsonValue shifts = root.value(QLatin1String("grids"))[QLatin1String("geodetic_shifts")];
    if (!params.isObject() || !shifts.isObject())
        return refused(error, QStringLiteral("lipsesc „params.helmert” sau "
                                             "„grids.geodetic_shifts”"));
    OfficialGrid out;
    if (!read_helmert(params.toObject(), "os_st70", out.to_stereo, error) ||
        !read_helmert(params.toObject(), "st70_os", out.to_etrs, error))
        return std::nullopt;

    const QJsonValue meta_value = shifts[QLatin1String("metadata")];
    const QJsonValue grid = shifts[QLatin1String("grid")];
    if (!meta_value.isObject() || !grid.isArray())
        return refused(error, QStringLiteral("grila nu are „metadata” și „grid”"));
    const QJsonObject meta = meta_value.toObject();
    double v[6], cols = 0, rows = 0;
    // In the order of set_geometry's parameters, which receives v[0] to v[5] in turn.
    const char *keys[] = {"mine", "maxe", "minn", "maxn", "stepe", "stepn"};
    for (int k = 0; k < 6; ++k) {
        if (!read_number(meta, keys[k], v[k], error))
            return std::nullopt;
    }
    if (!read_number(meta, "ncols", cols, error) || !read_number(meta, "nrows", rows, error))
        return std::nullopt;
    ShiftGrid &g = out.shifts;
    if (!set_geometry(g, v[0], v[1], v[2], v[3], v[4], v[5], error))
        return std::nullopt;
    // The counts are stated in the file and also follow from its limits. They must agree, since
    // the layers are measured against the derived ones; a fractional count fails here too.
    if (cols != g.ncols || rows != g.nrows)
        return refused(error, QStringLiteral("„ncols”/„nrows” nu se potrivesc cu limitele grilei"));
    const QJsonArray layers = grid.toArray();
    // Layer 0 holds the east shifts and layer 1 the north ones; any further layer is ignored.
    if (layers.size() < 2)
        return refused(error, QStringLiteral("grila nu are straturile dE și dN"));
    if (!read_layer(layers[0], g, g.de, error) || !read_layer(layers[1], g, g.dn, error))
        return std::nullopt;
    return out;
}

std::optional<OfficialGrid> read_transdatro_grd(QByteArrayView bytes, QString *error)
{
    constexpr qsizetype HEADER = 6 * 8;
    // `index` counts doubles from the start of the file, 0 to 5 being the header. It checks no
    // bounds, so the size tests must come before the calls that rely on them.
    auto value = [&](qsizetype index) {
        return qFromLittleEndian<double>(bytes.data() + index * 8);
    };
    if (bytes.size() < HEADER)
        return refused(error, QStringLiteral("fișierul e prea scurt pentru antetul grilei"));
    OfficialGrid out;
    out.to_stereo = transdatro_to_stereo();
    out.to_etrs = transdatro_to_etrs();
    ShiftGrid &g = out.shifts;
    if (!set_geometry(g, value(0), value(1), value(2), value(3), value(4), value(5), error))
        return std::nullopt;
    // Each node takes two doubles: 53 × 72 nodes are 3816, so the file must have 48 + 3816 * 16 =
    // 61104 bytes. The exact match also keeps the reads in the loop below inside the data.
    const qint64 nodes = qint64(g.ncols) * g.nrows;
    if (bytes.size() != HEADER + nodes * 16)
        return refused(error, QStringLiteral("fișierul are %1 octeți, antetul cere %2 (%3 × %4 "
                                             "noduri)")
                                  .arg(bytes.size())
                                  .arg(HEADER + nodes * 16)
                                  .arg(g.nrows)
                                  .arg(g.ncols));
    g.de.resize(std::size_t(nodes));
    g.dn.resize(std::size_t(nodes));
    for (qint64 i = 0; i < nodes; ++i) {
        // The two shifts alternate after the header: node 0 is at 6 and 7, node 1 at 8 and 9.
        const double de = value(6 + 2 * i), dn = value(7 + 2 * i);
        if (!std::isfinite(de) || !std::isfinite(dn))
            return refused(error, QStringLiteral("grila conține o valoare nenumerică"));
        // A marker in either shift blanks both, so a node never keeps half a shift. 999.0 is exact
        // in binary, so == finds it.
        const bool no_data = de == GRD_NO_DATA || dn == GRD_NO_DATA;
        g.de[std::size_t(i)] = no_data ? NaN : de;
        g.dn[std::size_t(i)] = no_data ? NaN : dn;
    }
    return out;
}

std::optional<OfficialGrid> read_grid_file(const QString &path, QString *error)
{
    // Lower case, so that .GRD and .grd are the same format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("json") && suffix != QLatin1String("grd"))
        return refused(error, QStringLiteral("formatul grilei „%1” nu este cunoscut (se citesc "
                                             ".GRD și .json)")
                                  .arg(QFileInfo(path).fileName()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(error, QStringLiteral("nu pot deschide grila: ") + file.errorString());
    if (file.size() > MAX_GRID_FILE_BYTES)
        return refused(error, QStringLiteral("fișierul grilei e prea mare"));
    // One byte more than the limit is asked for, so a file that grew after the size test still
    // shows up as too large below.
    const QByteArray bytes = file.read(MAX_GRID_FILE_BYTES + 1);
    // Tested before the bytes are used, because a failed read can look just like an empty file.
    if (file.error() != QFileDevice::NoError)
        return refused(error, QStringLiteral("nu pot citi grila: ") + file.errorString());
    if (bytes.size() > MAX_GRID_FILE_BYTES)
        return refused(error, QStringLiteral("fișierul grilei e prea mare"));
    return suffix == QLatin1String("json") ? read_romgeo_grid(bytes, error)
                                           : read_transdatro_grd(bytes, error);
}

} // namespace velamira
