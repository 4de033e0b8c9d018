/*
 * Finds the names of axes in a line and takes the numbers written after them as a point's
 * coordinates. has_axis_label_word looks at the words alone, may_have_axis_labels also wants the
 * beginning of a number behind one, and read_axis_labels parses the numbers and builds the item.
 * The first two are filters for the last, so they may accept too much but must not refuse a line
 * it could read. All three ask axis_of what a word means in the given mode.
 */
#include "recognition/axis_labels.h"

#include "recognition/number_pattern.h"
#include "recognition/text_scan.h"

#include <initializer_list>
#include <string_view>

namespace velamira {

namespace {

enum class Axis { none, north, east, height };

inline bool is_ascii_letter(QChar c)
{
    // Setting bit 0x20 turns A..Z into a..z, as N (0x4E) into n (0x6E), and brings no other
    // character into that range.
    const char16_t u = c.unicode() | 0x20;
    return u >= u'a' && u <= u'z';
}

// Whether `word` is `lower` in any letter case; `lower` is ASCII.
bool is_word(QStringView word, std::u16string_view lower)
{
    // Equal lengths keep the index below within both texts and stop "n" from matching the
    // beginning of "nord".
    if (std::size_t(word.size()) != lower.size())
        return false;
    for (std::size_t i = 0; i < lower.size(); ++i)
        if ((word[qsizetype(i)].unicode() | 0x20) != lower[i])
            return false;
    return true;
}

// The longest label word: latitudine, longitudine.
constexpr qsizetype LONGEST_LABEL = 11;

// Whether `word` may be a label: every label begins with n, e, x, y, l, z,
// h or c, in either case, and is not longer than LONGEST_LABEL. Most words
// are spared the comparisons.
inline bool may_be_label(QStringView word)
{
    if (word.isEmpty() || word.size() > LONGEST_LABEL)
        return false;
    switch (word.front().unicode() | 0x20) {
    case u'n':
    case u'e':
    case u'x':
    case u'y':
    case u'l':
    case u'z':
    case u'h':
    case u'c': return true;
    default: return false;
    }
}

// A new label needs a place under its first letter here and must also pass may_be_label, by first
// letter and length; otherwise it is never compared.
Axis axis_of(QStringView word, BulkMode mode)
{
    if (!may_be_label(word))
        return Axis::none;
    auto any = [&](std::initializer_list<std::u16string_view> words) {
        for (std::u16string_view w : words)
            if (is_word(word, w))
                return true;
        return false;
    };
    const bool stereo = mode == BulkMode::Stereo;
    // The words of each first letter only.
    switch (word.front().unicode() | 0x20) {
    case u'n':
        return any({u"n", u"nord", u"north"}) || (stereo && is_word(word, u"northing"))
                   ? Axis::north
                   : Axis::none;
    case u'x': return stereo && word.size() == 1 ? Axis::north : Axis::none;
    case u'e':
        return any({u"e", u"est", u"east"}) || (stereo && is_word(word, u"easting")) ? Axis::east
                                                                                     : Axis::none;
    case u'y': return stereo && word.size() == 1 ? Axis::east : Axis::none;
    case u'l':
        // Latitude and longitude words mean nothing in mode Stereo, so degrees labelled with them
        // are not taken for metres.
        if (stereo)
            return Axis::none;
        if (any({u"lat", u"latitudine", u"latitude"}))
            return Axis::north;
        return any({u"lon", u"long", u"lng", u"longitudine", u"longitude"}) ? Axis::east
                                                                            : Axis::none;
    case u'z':
    case u'h': return word.size() == 1 ? Axis::height : Axis::none;
    case u'c': return is_word(word, u"cota") ? Axis::height : Axis::none;
    default: return Axis::none;
    }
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
    // One sign at most is passed over: in "N==5" the second "=" stays in front of the number and
    // the label gets none.
    if (i < n && (line[i] == u'=' || line[i] == u':')) {
        ++i;
        blanks();
    }
    if (i == n)
        return std::nullopt;
    NumberScanner scan(line.sliced(i));
    const std::optional<NumSpan> num = scan.next();
    // The scanner may find a number further on, as in "N abc 5"; only one that begins right here
    // belongs to the label.
    if (!num || num->start != 0)
        return std::nullopt;
    // The scanner counted from `i`, so the span is given in positions of the whole line: for "N =
    // 46.5" with `i` at 1 on entry it starts at 4.
    return NumSpan{i, num->length};
}

} // namespace

bool has_axis_label_word(QStringView text, BulkMode mode)
{
    // Words are runs of ASCII letters whatever stands beside them, so "N1" counts here through its
    // N although read_axis_labels takes it for a name.
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (!is_ascii_letter(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && is_ascii_letter(text[end]))
            ++end;
        const QStringView word = text.sliced(i, end - i);
        if (may_be_label(word) && axis_of(word, mode) != Axis::none)
            return true;
        i = end;
    }
    return false;
}

bool may_have_axis_labels(QStringView line, BulkMode mode)
{
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n;) {
        // A letter right after another letter or a digit begins no word. In "8Nord" the N is
        // passed over for the 8, and each further letter for the one before it.
        if (!is_ascii_letter(line[i]) || (i > 0 && line[i - 1].isLetterOrNumber())) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < n && is_ascii_letter(line[i]))
            ++i;
        if (i < n && line[i].isLetterOrNumber())
            continue;
        // What number_after accepts begins with a digit, or a minus and a digit.
        qsizetype at = i;
        // Follows the steps of number_after without parsing: blanks, one "=" or ":", blanks, then
        // a minus. The two must change together, or lines that read_axis_labels could read are
        // lost. In "N = -5" `at` goes from 1 to 5, where the digit stands.
        while (at < n && is_blank_char(line[at].unicode()))
            ++at;
        if (at < n && (line[at] == u'=' || line[at] == u':'))
            ++at;
        while (at < n && is_blank_char(line[at].unicode()))
            ++at;
        if (at < n && line[at] == u'-')
            ++at;
        const QStringView word = line.sliced(start, i - start);
        // The digit is tested first, being cheaper than comparing the word with the labels.
        if (at < n && line[at].unicode() >= u'0' && line[at].unicode() <= u'9' &&
            may_be_label(word) && axis_of(word, mode) != Axis::none)
            return true;
    }
    return false;
}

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
        // A label word without a number is ordinary text, not a failure: in "Est Borna N=1 E=2"
        // the first word is passed over and ends up in the name.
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
            // The line is read from left to right, so this ends up behind the rightmost
            // coordinate, whichever axis that is. A labelled height does not move it.
            coordinates_end = num->start + num->length;
        }
        i = num->start + num->length;
    }
    // Both coordinates are required; having them also means that first_label has been set, which
    // the name below relies on.
    if (!north || !east)
        return std::nullopt;
    BulkItem item;
    // In mode Stereo "P8 N=633518.929 E=462240.167" gives a = 462240.167 and b = 633518.929,
    // however the two were ordered in the line.
    item.a = mode == BulkMode::Stereo ? *east : *north;
    item.b = mode == BulkMode::Stereo ? *north : *east;
    item.z = height;
    if (!item.z) {
        // An unlabelled number after the coordinates is the height.
        QStringView after = line.sliced(coordinates_end);
        NumberScanner scan(after);
        if (const std::optional<NumSpan> num = scan.next()) {
            const QStringView between = after.first(num->start);
            // Letters in between mean that the number belongs to some other text: "E=2 101.5"
            // gives the height 101.5, "E=2 P 5" gives none. Later numbers are not tried.
            if (!has_ascii_letter(between))
                item.z = num_value(after.sliced(num->start, num->length));
        }
    }
    // The name: what stands before the first label, without separators.
    QStringView name = line.first(first_label);
    // Blanks and separators may alternate, so they are taken off one by one: "P8 , " becomes "P8".
    // An empty name is left when the line begins with its label.
    while (!name.isEmpty() &&
           (is_blank_char(name.back().unicode()) || name.back() == u',' || name.back() == u';'))
        name.chop(1);
    item.name = strip_blank(name).toString();
    return item;
}

} // namespace velamira
