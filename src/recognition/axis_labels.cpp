/*
 * Finds coordinates in a line by the axis words written before the numbers, and turns them into
 * one BulkItem in the order of the mode. Two constant tables of label words, one for each
 * BulkMode, drive everything; the letter sets and the length limit that speed up the search are
 * computed from them at compile time. In bulk.cpp, read_line calls the tests from cheapest to
 * dearest: letters in the line, letters before numbers, label words, then words followed by a
 * digit. read_axis_labels comes last and does the real parsing. The tests may let through a line
 * that it then refuses.
 */
#include "recognition/axis_labels.h"

#include "recognition/number_pattern.h"
#include "recognition/text_scan.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace velamira {

namespace {

// `none` has two meanings: axis_of returns it for a word that is no label, and label_letters takes
// it as "labels of every axis".
enum class Axis { none, north, east, height };

inline bool is_ascii_letter(QChar c)
{
    // Setting bit 0x20 folds capitals onto small letters: N (0x4E) becomes n (0x6E). Neighbours
    // such as [ (0x5B) land on 0x7B, past z, and stay out.
    const char16_t u = c.unicode() | 0x20;
    return u >= u'a' && u <= u'z';
}

// Whether `word` is `lower` in any letter case; `lower` is ASCII.
bool is_word(QStringView word, std::u16string_view lower)
{
    if (std::size_t(word.size()) != lower.size())
        return false;
    for (std::size_t i = 0; i < lower.size(); ++i)
        if ((word[qsizetype(i)].unicode() | 0x20) != lower[i])
            return false;
    return true;
}

// The labels of each mode. Stereo70's X is the northing and Y the easting.
struct Label {
    std::u16string_view word;
    Axis axis;
};
// Words must be in lower case, since is_word folds only the text it is given. A word added here
// also reaches the letter sets and LONGEST_LABEL.
constexpr Label STEREO_LABELS[] = {
    {u"n", Axis::north},        {u"nord", Axis::north}, {u"north", Axis::north},
    {u"northing", Axis::north}, {u"x", Axis::north},    {u"e", Axis::east},
    {u"est", Axis::east},       {u"east", Axis::east},  {u"easting", Axis::east},
    {u"y", Axis::east},         {u"z", Axis::height},   {u"h", Axis::height},
    {u"cota", Axis::height},
};
constexpr Label WGS84_LABELS[] = {
    {u"n", Axis::north},          {u"nord", Axis::north},       {u"north", Axis::north},
    {u"lat", Axis::north},        {u"latitudine", Axis::north}, {u"latitude", Axis::north},
    {u"e", Axis::east},           {u"est", Axis::east},         {u"east", Axis::east},
    {u"lon", Axis::east},         {u"long", Axis::east},        {u"lng", Axis::east},
    {u"longitudine", Axis::east}, {u"longitude", Axis::east},   {u"z", Axis::height},
    {u"h", Axis::height},         {u"cota", Axis::height},
};

template <std::size_t N> constexpr qsizetype longest(const Label (&labels)[N])
{
    std::size_t most = 0;
    for (const Label &l : labels)
        most = std::max(most, l.word.size());
    return qsizetype(most);
}

// The longest label word: latitudine, longitudine.
constexpr qsizetype LONGEST_LABEL = std::max(longest(STEREO_LABELS), longest(WGS84_LABELS));

// The first or the last letters of the labels of `axis`, or of every label.
template <std::size_t N>
constexpr LetterSet label_letters(const Label (&labels)[N], bool last, Axis axis = Axis::none)
{
    LetterSet set = 0;
    for (const Label &l : labels)
        if (axis == Axis::none || l.axis == axis)
            set |= letter_bit(last ? l.word.back() : l.word.front());
    return set;
}

// The letters of each label.
struct Spelling {
    // A set keeps neither order nor repeats, so holding these letters is necessary for the label
    // but does not prove it is there.
    LetterSet letters = 0;
    Axis axis = Axis::none;
};
template <std::size_t N> constexpr std::array<Spelling, N> spellings_of(const Label (&labels)[N])
{
    std::array<Spelling, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        for (const char16_t c : labels[i].word)
            out[i].letters |= letter_bit(c);
        out[i].axis = labels[i].axis;
    }
    return out;
}

constexpr LetterSet FIRST_LETTERS =
    label_letters(STEREO_LABELS, false) | label_letters(WGS84_LABELS, false);

// Whether `word` may be a label: it begins with the first letter of one
// and is not longer than the longest. Most words are spared the comparisons.
inline bool may_be_label(QStringView word)
{
    // The empty test must come before front(). FIRST_LETTERS joins both modes, so "lat" passes
    // here in mode Stereo too, and axis_of then finds no such label.
    return !word.isEmpty() && word.size() <= LONGEST_LABEL && is_ascii_letter(word.front()) &&
           (FIRST_LETTERS & letter_bit(word.front().unicode()));
}

Axis axis_of(QStringView word, BulkMode mode)
{
    if (!may_be_label(word))
        return Axis::none;
    for (const Label &l : mode == BulkMode::Stereo ? std::span<const Label>(STEREO_LABELS)
                                                   : std::span<const Label>(WGS84_LABELS))
        if (is_word(word, l.word))
            return l.axis;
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
    // One sign at most is skipped. In "N==5" the second "=" remains, so the number does not start
    // where the scan does and the label gets none.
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
    // The scanner counts from `i`, so the span is moved back to positions in `line`: for "N= 46.5"
    // with `i` at 1 on entry, it is {3, 4}.
    return NumSpan{i, num->length};
}

} // namespace

// The letters may come from anywhere in the line. "Pct 8" is ruled out in mode Stereo because
// every northing label has an n or an x.
bool may_spell_both_axes(LetterSet letters, BulkMode mode)
{
    static constexpr auto stereo = spellings_of(STEREO_LABELS);
    static constexpr auto wgs84 = spellings_of(WGS84_LABELS);
    auto spelt = [letters](std::span<const Spelling> all, Axis axis) {
        return std::any_of(all.begin(), all.end(), [&](const Spelling &s) {
            return s.axis == axis && (s.letters & letters) == s.letters;
        });
    };
    const std::span<const Spelling> all = mode == BulkMode::Stereo
                                              ? std::span<const Spelling>(stereo)
                                              : std::span<const Spelling>(wgs84);
    return spelt(all, Axis::north) && spelt(all, Axis::east);
}

bool may_label_both_axes(LetterSet before_number, BulkMode mode)
{
    // A label's number follows its last letter.
    static constexpr LetterSet stereo_north = label_letters(STEREO_LABELS, true, Axis::north);
    static constexpr LetterSet stereo_east = label_letters(STEREO_LABELS, true, Axis::east);
    static constexpr LetterSet wgs84_north = label_letters(WGS84_LABELS, true, Axis::north);
    static constexpr LetterSet wgs84_east = label_letters(WGS84_LABELS, true, Axis::east);
    const bool stereo = mode == BulkMode::Stereo;
    // One letter may serve both sides: g ends northing as well as easting. A yes therefore does
    // not mean two labels.
    return (before_number & (stereo ? stereo_north : wgs84_north)) &&
           (before_number & (stereo ? stereo_east : wgs84_east));
}

bool has_axis_label_word(QStringView text, BulkMode mode)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        // Looser than read_axis_labels: digits beside a word are ignored, so the N of "N1" counts
        // here.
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
        // A word must not touch a letter or digit on its left. After a non-ASCII letter, the rest
        // of the word is passed over one character at a time, so its tail is never taken for a
        // label.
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
        // `at` looks ahead with the same steps as number_after while `i` stays at the end of the
        // word, where the search goes on. If number_after accepts more forms, this must follow, or
        // lines that hold labels would be dropped.
        while (at < n && is_blank_char(line[at].unicode()))
            ++at;
        if (at < n && (line[at] == u'=' || line[at] == u':'))
            ++at;
        while (at < n && is_blank_char(line[at].unicode()))
            ++at;
        if (at < n && line[at] == u'-')
            ++at;
        const QStringView word = line.sliced(start, i - start);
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
        // A label without a number is passed over as an ordinary word, so a later label of the
        // same axis can still fill the slot.
        if (!num) {
            i = end;
            continue;
        }
        // Different words can share a slot: N and X are both the northing in mode Stereo, so a
        // line giving both is refused, as is one with two labelled heights.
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
    // With both set, first_label is no longer -1, which line.first below relies on.
    if (!north || !east)
        return std::nullopt;
    BulkItem item;
    // In mode Stereo "P8 N=633518.929 E=462240.167" gives a = 462240.167 and b = 633518.929,
    // whichever label came first.
    item.a = mode == BulkMode::Stereo ? *east : *north;
    item.b = mode == BulkMode::Stereo ? *north : *east;
    item.z = height;
    if (!item.z) {
        // An unlabelled number after the coordinates is the height.
        QStringView after = line.sliced(coordinates_end);
        NumberScanner scan(after);
        // Just the first number is tried. "Lat 46.5 Lon 26.9 101.5" gets the height 101.5, while
        // in "Lat 46.5 Lon 26.9 P 12" the P between keeps 12 from becoming one.
        if (const std::optional<NumSpan> num = scan.next()) {
            const QStringView between = after.first(num->start);
            if (!has_ascii_letter(between))
                item.z = num_value(after.sliced(num->start, num->length));
        }
    }
    // The name: what stands before the first label, without separators.
    QStringView name = line.first(first_label);
    // Blanks and separators may alternate, so they are chopped in one loop: "P8, " loses the
    // blank, then the comma, and leaves "P8".
    while (!name.isEmpty() &&
           (is_blank_char(name.back().unicode()) || name.back() == u',' || name.back() == u';'))
        name.chop(1);
    item.name = strip_blank(name).toString();
    // Ranges are not checked here. read_line tests the item with in_point_area and, if it lies
    // outside, keeps it as a fallback while trying the columns.
    return item;
}

} // namespace velamira
