// The DXF point drawing: any list of results (names and codes of any text,
// coordinates of any value) gives either a drawing that passes the checks of
// dxf_pairs.h, whose attributes carry the names, heights and codes, or a
// refusal that writes nothing; results of plausible size never fail.
// Every number must be written whole: a height is never cut short.
// With VELAMIRA_FUZZ_DXF_OUT set to a folder, every drawing is also saved
// there, for a full check by tests/tools/dxf_summary.py.
#include "dxf_pairs.h"

#include "formats/dxf_points.h"
#include "points/number_text.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>

using namespace velamira;

namespace {

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", what.toUtf8().constData());
    std::abort();
}

// Any double, NaN and infinities included, or a plausible coordinate.
double coordinate(FuzzedDataProvider &in)
{
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: {
        const auto bytes = in.ConsumeBytes<char>(sizeof(double));
        double value = 0;
        if (!bytes.empty())
            std::memcpy(&value, bytes.data(), bytes.size());
        return value;
    }
    case 1: return in.ConsumeFloatingPoint<double>();
    default: return in.ConsumeFloatingPointInRange<double>(-1e7, 1e7);
    }
}

// A user's text as the writer must store it: one line, at most 255 UTF-8
// bytes, cut at a character boundary.
QByteArray stored(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > 255) {
        qsizetype cut = 255;
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    bytes.replace('\r', ' ').replace('\n', ' ');
    return bytes;
}

void save_for_python(const QByteArray &drawing)
{
    const QByteArray folder = qgetenv("VELAMIRA_FUZZ_DXF_OUT");
    if (folder.isEmpty())
        return;
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(drawing, QCryptographicHash::Sha1).toHex().left(16));
    QFile file(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".dxf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(drawing) != drawing.size())
        fail(QStringLiteral("cannot save ") + file.fileName());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    ResultList results;
    bool plausible = true;
    while (in.remaining_bytes() > 0 && results.size() < 200) {
        ResultRecord r;
        r.name = QString::fromUtf8(in.ConsumeRandomLengthString(400));
        r.desc = QString::fromUtf8(in.ConsumeRandomLengthString(400));
        r.point.east = coordinate(in);
        r.point.north = coordinate(in);
        if (in.ConsumeBool()) // an unknown height stays unknown: an empty COTA
            r.point.height = coordinate(in);
        for (double v : {r.point.east, r.point.north, r.point.height.value_or(0.0)})
            plausible = plausible && std::isfinite(v) && std::abs(v) < 1e12;
        results.push_back(std::move(r));
    }

    QByteArray drawing;
    QBuffer buffer(&drawing);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    const bool ok = write_points_dxf(results, &buffer, &error);
    if (!ok) {
        if (error.isEmpty())
            fail(QStringLiteral("a refusal without a message"));
        if (plausible && !results.empty())
            fail(QStringLiteral("plausible results refused: ") + error);
        if (!drawing.isEmpty())
            fail(QStringLiteral("a refusal wrote %1 bytes: ").arg(drawing.size()) + error);
        return 0;
    }
    if (results.empty())
        fail(QStringLiteral("a drawing without points"));

    const DxfPairsCheck check = check_dxf_pairs(drawing);
    if (!check.problem.isEmpty())
        fail(check.problem);
    if (check.inserts.size() != qsizetype(results.size()))
        fail(QStringLiteral("%1 references for %2 results")
                 .arg(check.inserts.size())
                 .arg(results.size()));
    for (size_t k = 0; k < results.size(); ++k) {
        const ResultRecord &r = results[k];
        const QList<DxfAttribute> &attributes = check.inserts[qsizetype(k)];
        const DxfAttribute expected[] = {
            {"DENPCT", stored(r.name)},
            {"COTA", r.point.height ? fixed(*r.point.height, 2).toUtf8() : QByteArray()},
            {"COD", stored(r.desc)}};
        if (attributes.size() != 3)
            fail(QStringLiteral("reference %1 has %2 attributes").arg(k).arg(attributes.size()));
        for (int i = 0; i < 3; ++i) {
            if (attributes[i].tag != expected[i].tag || attributes[i].value != expected[i].value)
                fail(QStringLiteral("reference %1, attribute %2: \"%3\" = \"%4\", expected "
                                    "\"%5\" = \"%6\"")
                         .arg(k)
                         .arg(i)
                         .arg(QString::fromUtf8(attributes[i].tag),
                              QString::fromUtf8(attributes[i].value),
                              QString::fromUtf8(expected[i].tag),
                              QString::fromUtf8(expected[i].value)));
        }
    }
    save_for_python(drawing);
    return 0;
}
