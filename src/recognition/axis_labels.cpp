#include "recognition/axis_labels.h"

#include "recognition/number_pattern.h"
#include "recognition/text_scan.h"

namespace velamira {

namespace {

enum class Axis { none, north, east, height };

bool is_ascii_letter(QChar c)
{
    const char16_t u = c.unicode() | 0x20;
    return u >= u'a' && u <= u'z';
}

Axis axis_of(QStringView word, BulkMode mode)
{
    const QString w = word.toString().toLower();
    const bool stereo = mode == BulkMode::Stereo;
    if (w == u"n" || w == u"nord" || w == u"north" || (stereo && (w == u"x" || w == u"northing")) ||
        (!stereo && (w == u"lat" || w == u"latitudine" || w == u"latitude")))
        return Axis::north;
    if (w == u"e" || w == u"est" || w == u"east" || (stereo && (w == u"y" || w == u"easting")) ||
        (!stereo &&
         (w == u"lon" || w == u"long" || w == u"lng" || w == u"longitudine" || w == u"longitude")))
        return Axis::east;
    if (w == u"z" || w == u"h" || w == u"cota")
        return Axis::height;
    return Axis::none;
}

// The number that starts at `i` after blanks, one "=" or ":" and blanks.
std::optional<NumSpan> number_after(QStringView line, qsizetype i)
{
    const qsizetype n = line.size();
    auto blanks = [&] {
        while (i < n && is_blank_char(line[i].unicode()))
            ++i;
    };
    blanks();
    if (i < n && (line[i] == u'=' || line[i] == u':')) {
        ++i;
        blanks();
    }
    if (i == n)
        return std::nullopt;
    NumberScanner scan(line.sliced(i));
    const std::optional<NumSpan> num = scan.next();
    if (!num || num->start != 0)
        return std::nullopt;
    return NumSpan{i, num->length};
}

} // namespace

std::optional<BulkItem> read_axis_labels(QStringView line, BulkMode mode)
{
    std::optional<double> north, east, height;
    qsizetype first_label = -1;
    qsizetype coordinates_end = 0;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n;) {
        if (!is_ascii_letter(line[i]) || (i > 0 && line[i - 1].isLetterOrNumber())) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && is_ascii_letter(line[end]))
            ++end;
        if (end < n && line[end].isLetterOrNumber()) { // P8, N1: a name, no label
            i = end;
            continue;
        }
        const Axis axis = axis_of(line.sliced(i, end - i), mode);
        const std::optional<NumSpan> num =
            axis == Axis::none ? std::nullopt : number_after(line, end);
        if (!num) {
            i = end;
            continue;
        }
        std::optional<double> &slot = axis == Axis::north  ? north
                                      : axis == Axis::east ? east
                                                           : height;
        if (slot)
            return std::nullopt; // the same axis twice: no telling which
        slot = num_value(line.sliced(num->start, num->length));
        if (axis != Axis::height) {
            if (first_label < 0)
                first_label = i;
            coordinates_end = num->start + num->length;
        }
        i = num->start + num->length;
    }
    if (!north || !east)
        return std::nullopt;
    BulkItem item;
    item.a = mode == BulkMode::Stereo ? *east : *north;
    item.b = mode == BulkMode::Stereo ? *north : *east;
    item.z = height;
    if (!item.z) {
        // An unlabelled number after the coordinates is the height.
        QStringView after = line.sliced(coordinates_end);
        NumberScanner scan(after);
        if (const std::optional<NumSpan> num = scan.next()) {
            const QStringView between = after.first(num->start);
            if (!has_ascii_letter(between))
                item.z = num_value(after.sliced(num->start, num->length));
        }
    }
    // The name: what stands before the first label, without separators.
    QStringView name = line.first(first_label);
    while (!name.isEmpty() &&
           (is_blank_char(name.back().unicode()) || name.back() == u',' || name.back() == u';'))
        name.chop(1);
    item.name = strip_blank(name).toString();
    return item;
}

} // namespace velamira
