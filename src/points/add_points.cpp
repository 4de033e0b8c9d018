/*
 * Writes incoming points into the session's table as text and names the rows that lack a name.
 * add_points chooses or appends the rows, fill writes each point through coordinate_text and
 * height_text, and name_unnamed_rows then numbers what is still unnamed. as_stored predicts the
 * values those texts read back to, so it has to use the same decimals as they do.
 * direction_for_incoming is a separate step, to be called before adding when the points' system
 * may differ from the table's.
 */
#include "points/add_points.h"

#include "points/number_text.h"

#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace velamira {

namespace {

// With keep_name the row's own name and description survive unless the name is blank or the point
// brings a description. Z is left alone when the point has neither a height nor a height text.
void fill(PointRow &row, const IncomingPoint &p, const CoordinateSystem &system, bool keep_name)
{
    if (!keep_name || row.var_name.get().trimmed().isEmpty())
        row.var_name.set(p.name);
    row.var_a.set(coordinate_text(p.point.shown(system, 0), system));
    row.var_b.set(coordinate_text(p.point.shown(system, 1), system));
    if (p.point.height)
        row.var_z.set(height_text(*p.point.height));
    else if (!p.z_text.isEmpty())
        row.var_z.set(p.z_text); // Convert then says it is not a number
    if (!p.desc.isEmpty() || !keep_name)
        row.var_desc.set(p.desc);
}

} // namespace

namespace {

// The decimals a coordinate is kept with: the system's, but no more than a
// double's 15 significant digits surely hold, so that no binary noise is written.
int decimals_kept(double value, const CoordinateSystem &system)
{
    int digits = 1;
    // Counts the digits before the decimal point. The cap of 400 ends the loop for an infinite
    // value, which stays infinite however often it is divided.
    for (double v = std::fabs(value); v >= 10 && digits < 400; v /= 10)
        ++digits;
    // 500000.5 has 6 such digits, leaving 9 decimals before the clamp. The system's shown decimals
    // win even when the sum passes 15.
    return std::clamp(15 - digits, system.decimals, system.kept_decimals);
}

} // namespace

QString coordinate_text(double value, const CoordinateSystem &system)
{
    QString text = fixed(value, decimals_kept(value, system));
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return text;
    qsizetype end = text.size();
    const qsizetype shortest = point + 1 + system.decimals;
    // With 3 shown decimals, 500000.123400 becomes 500000.1234 and 500000.100000 becomes
    // 500000.100.
    while (end > shortest && text[end - 1] == u'0')
        --end;
    text.truncate(end);
    return text;
}

QString height_text(double height)
{
    return fixed(height, HEIGHT_DECIMALS);
}

std::optional<Point> as_stored(const Point &point, const CoordinateSystem &system)
{
    const std::optional<double> east =
        fixed_read_back(point.east, decimals_kept(point.east, system));
    const std::optional<double> north =
        fixed_read_back(point.north, decimals_kept(point.north, system));
    if (!east || !north)
        return std::nullopt;
    Point out{*east, *north, std::nullopt};
    if (point.height)
        out.height = fixed_read_back(*point.height, HEIGHT_DECIMALS);
    return out;
}

std::size_t name_number(const QString &name)
{
    const QString trimmed = name.trimmed();
    // At most 18 digits, so the sum below cannot overflow 64 bits. "0" and "007" give 0, which
    // means no number.
    if (trimmed.isEmpty() || trimmed.size() > 18 || trimmed[0] == u'0')
        return 0;
    std::size_t n = 0;
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            return 0;
        n = n * 10 + std::size_t(c.unicode() - u'0');
    }
    return n;
}

void PointNumbering::take(const QString &name)
{
    take(name_number(name));
}

void PointNumbering::take(std::size_t number)
{
    // Names beyond the table's end are ignored, as number_for cannot reach them.
    if (number > 0 && number < taken_.size())
        taken_[number] = true;
}

std::size_t PointNumbering::number_for(std::size_t position)
{
    std::size_t n = position + 1;
    // There is no bounds check: the loop stays inside the table because each of the `count` points
    // marks at most one number and `position` is below `count`. With three points, the first named
    // "2", position 1 gets 3 and position 2 gets 4.
    while (taken_[n])
        ++n;
    taken_[n] = true;
    return n;
}

void name_unnamed_rows(Session &session)
{
    const Session::Rows &rows = session.rows();
    PointNumbering numbering(rows.size());
    // All existing names are taken before any number is given; otherwise an early row could
    // receive a number that a later row already bears.
    for (const auto &row : rows)
        numbering.take(row->var_name.get());
    for (const auto &row : rows) {
        if (!row->var_name.get().trimmed().isEmpty() ||
            (row->var_a.get().trimmed().isEmpty() && row->var_b.get().trimmed().isEmpty()))
            continue;
        row->var_name.set(QString::number(numbering.number_for(std::size_t(row->index))));
    }
}

bool direction_for_incoming(Session &session, SystemId system, QString *why)
{
    const CoordinateSystem &rows = session.source_system();
    if (rows.id == system)
        return true;
    for (const auto &row : session.rows()) {
        // Only A and B block the switch; a row holding just a name or a height does not.
        if (row->var_a.get().trimmed().isEmpty() && row->var_b.get().trimmed().isEmpty())
            continue;
        if (why)
            *why = QStringLiteral("Punctul este în %1, dar rândurile tabelului țin coordonate "
                                  "%2: nu îl pun în câmpurile lor. Golește rândurile %2 sau "
                                  "alege direcția %1 → %3 și introdu-le din nou.")
                       .arg(QLatin1String(coordinate_system(system).name), QLatin1String(rows.name),
                            QLatin1String(session.target_system().name));
        return false;
    }
    session.set_direction(rows.geographic ? Direction::st2wgs : Direction::wgs2st);
    return true;
}

AddSummary add_points(Session &session, const IncomingPoints &incoming, Placement placement,
                      int into_row)
{
    AddSummary out;
    out.skipped = incoming.skipped;
    out.skipped_lines = incoming.skipped_lines;
    out.ambiguous = incoming.ambiguous;
    out.ambiguous_lines = incoming.ambiguous_lines;
    if (incoming.points.empty())
        return out;
    const CoordinateSystem &system = coordinate_system(incoming.system);
    if (placement == Placement::into_row) {
        // An unknown row adds nothing; the summary still carries the reader's skipped and
        // ambiguous lines.
        if (into_row < 0 || std::size_t(into_row) >= session.rows().size())
            return out;
        PointRow &row = *session.rows()[std::size_t(into_row)];
        fill(row, incoming.points.front(), system, true);
        out.added = 1;
        out.first_row = into_row;
        name_unnamed_rows(session);
        return out;
    }
    if (placement == Placement::append_after_blank_rows_go)
        session.remove_blank_rows();
    {
        const QSignalBlocker quiet(session); // one refresh for the whole table
        for (const IncomingPoint &p : incoming.points) {
            PointRow *row = session.add_row();
            if (out.first_row < 0)
                out.first_row = row->index;
            fill(*row, p, system, false);
        }
        name_unnamed_rows(session);
    }
    // Comes after the blocker's scope has ended, since a signal emitted by the session inside it
    // would be dropped.
    session.rows_refreshed();
    out.added = incoming.points.size();
    return out;
}

} // namespace velamira
