/*
 * Turns one line of text into fields, and fields into either a column layout or a point. A header
 * line is split at its own separator, its words are matched to roles, and the roles' positions
 * become a ColumnLayout. Later lines are split at that layout's separator and read by position, so
 * the layout is the only state passed from header to data. Fields are views into the line or into
 * a string list kept by the caller, and both must live as long as the fields are read.
 */
#include "recognition/columns.h"

#include "recognition/number_pattern.h"
#include "recognition/text_scan.h"

#include <array>

namespace velamira {

// A tab decides at once, while semicolons and commas are only noted, since a tab may still follow.
// In "46,5;26,9" the semicolon wins and the commas stay inside the fields as decimal commas.
char16_t field_separator(QStringView line)
{
    bool semicolon = false;
    bool comma = false;
    for (const QChar ch : line) {
        const char16_t c = ch.unicode();
        if (c == u'\t')
            return u'\t';
        semicolon |= c == u';';
        comma |= c == u',';
    }
    return semicolon ? u';' : comma ? u',' : 0;
}

namespace {

QStringView strip_field(QStringView field)
{
    // Plain spaces and tabs first: most fields have nothing else around them.
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && (field[begin] == u' ' || field[begin] == u'\t'))
        ++begin;
    while (end > begin && (field[end - 1] == u' ' || field[end - 1] == u'\t'))
        --end;
    field = field.sliced(begin, end - begin);
    // Only a field that still begins or ends with a control or non-ASCII character, such as a
    // no-break space, takes the general path.
    if (!field.isEmpty() && (field.front().unicode() >= 0x80 || field.back().unicode() >= 0x80 ||
                             field.front().unicode() < 0x20 || field.back().unicode() < 0x20))
        return strip_blank(field);
    return field;
}

} // namespace

Fields split_fields(QStringView line, char16_t separator, QStringList &storage)
{
    Fields fields;
    const qsizetype n = line.size();
    // Runs of blanks count as one gap, so this branch yields no empty field, and quotes have no
    // special meaning in it.
    if (separator == 0) {
        qsizetype i = 0;
        for (;;) {
            while (i < n && is_blank_char(line[i].unicode()))
                ++i;
            if (i == n)
                return fields;
            const qsizetype start = i;
            while (i < n && !is_blank_char(line[i].unicode()))
                ++i;
            fields.append(line.sliced(start, i - start));
        }
    }
    qsizetype i = 0;
    for (;;) {
        qsizetype start = i;
        // Skips spaces only: a tab here may be the separator itself, and skipping it would lose an
        // empty field.
        while (start < n && line[start] == u' ')
            ++start;
        if (start < n && line[start] == u'"') {
            // A quoted field runs to the quote that is not doubled.
            qsizetype j = start + 1;
            bool doubled = false;
            // Steps over doubled quotes in pairs. For "a""b" it passes the pair, stops at the last
            // quote and leaves a""b, which the replacement below turns into a"b. Without a closing
            // quote the field runs to the end of the line.
            while (j < n && !(line[j] == u'"' && (j + 1 == n || line[j + 1] != u'"'))) {
                if (line[j] == u'"') {
                    doubled = true;
                    ++j;
                }
                ++j;
            }
            QStringView inside = line.sliced(start + 1, std::min(j, n) - start - 1);
            if (doubled) {
                // A string of its own: growing one shared string would move
                // the text that earlier fields view.
                storage.append(
                    inside.toString().replace(QStringLiteral("\"\""), QStringLiteral("\"")));
                // The view points at the string's own character data, which stays in place when
                // the list grows and moves its QString objects.
                inside = storage.constLast();
            }
            fields.append(inside);
            // With no closing quote j equals n, so j + 1 must be held to n. Text between the
            // closing quote and the next separator is dropped.
            i = std::min(j + 1, n);
            while (i < n && line[i] != separator)
                ++i;
        } else {
            i = start;
            while (i < n && line[i] != separator)
                ++i;
            fields.append(strip_field(line.sliced(start, i - start)));
        }
        if (i >= n)
            return fields;
        ++i; // the separator
        // A separator at the very end still opens a field: "a;b;" has three, the last one empty.
        if (i == n) {
            fields.append(QStringView());
            return fields;
        }
    }
}

// Checks the whole shape before converting: an optional minus, digits, then optionally one point
// or comma with digits after it. So "-12,5" passes, while "+5", ".5", "12." and "1.234,5" give
// nothing, as does an empty field.
std::optional<double> field_number(QStringView field)
{
    const qsizetype n = field.size();
    qsizetype i = n > 0 && field[0] == u'-' ? 1 : 0;
    const qsizetype digits_at = i;
    while (i < n && is_digit(field[i].unicode()))
        ++i;
    if (i == digits_at)
        return std::nullopt;
    if (i < n) {
        if (field[i] != u'.' && field[i] != u',')
            return std::nullopt;
        const qsizetype fraction_at = ++i;
        while (i < n && is_digit(field[i].unicode()))
            ++i;
        if (i == fraction_at || i < n)
            return std::nullopt;
    }
    return num_value(field);
}

namespace {

// The values index the array of column positions in column_header, whose size must grow with any
// role added here.
enum class Role { none, name, east, north, x, y, lat, lon, z, desc };

// Lower-case ASCII with the Romanian letters plain, for comparing words.
QString plain_word(QStringView word)
{
    QString out;
    out.reserve(word.size());
    for (const QChar ch : word) {
        switch (ch.toLower().unicode()) {
        case u'ă':
        case u'â': out.append(u'a'); break;
        case u'î': out.append(u'i'); break;
        case u'ș':
        case u'ş': out.append(u's'); break;
        case u'ț':
        case u'ţ': out.append(u't'); break;
        default: out.append(ch.toLower());
        }
    }
    return out;
}

// Matches whole words only, already lowered and stripped of diacritics by plain_word: "Înălțime"
// arrives as "inaltime" and gives z.
Role word_role(const QString &w)
{
    struct Entry {
        const char16_t *word;
        Role role;
    };
    static const Entry words[] = {
        {u"nume", Role::name},
        {u"name", Role::name},
        {u"pct", Role::name},
        {u"punct", Role::name},
        {u"punctul", Role::name},
        {u"point", Role::name},
        {u"id", Role::name},
        {u"nr", Role::name},
        {u"e", Role::east},
        {u"est", Role::east},
        {u"east", Role::east},
        {u"easting", Role::east},
        {u"n", Role::north},
        {u"nord", Role::north},
        {u"north", Role::north},
        {u"northing", Role::north},
        {u"x", Role::x},
        {u"y", Role::y},
        {u"lat", Role::lat},
        {u"latitudine", Role::lat},
        {u"latitude", Role::lat},
        {u"lon", Role::lon},
        {u"long", Role::lon},
        {u"lng", Role::lon},
        {u"longitudine", Role::lon},
        {u"longitude", Role::lon},
        {u"z", Role::z},
        {u"h", Role::z},
        {u"cota", Role::z},
        {u"height", Role::z},
        {u"altitudine", Role::z},
        {u"altitude", Role::z},
        {u"elevation", Role::z},
        {u"inaltime", Role::z},
        {u"desc", Role::desc},
        {u"descriere", Role::desc},
        {u"description", Role::desc},
        {u"cod", Role::desc},
        {u"code", Role::desc},
    };
    for (const Entry &e : words)
        if (w == QStringView(e.word))
            return e.role;
    return Role::none;
}

// What a header field names. A field may hold several words (Est_X, Cod/Nume,
// Latitudine (WGS84)); the name wins over a description, and Est or Nord over
// an X or Y beside it, as in the old heading "Est / X".
Role field_role(QStringView field)
{
    Role best = Role::none;
    auto rank = [](Role r) {
        switch (r) {
        case Role::name: return 5;
        case Role::east:
        case Role::north:
        case Role::lat:
        case Role::lon:
        case Role::z: return 4;
        case Role::x:
        case Role::y: return 3;
        case Role::desc: return 2;
        case Role::none: return 0;
        }
        return 0;
    };
    qsizetype i = 0;
    const qsizetype n = field.size();
    while (i < n) {
        while (i < n && !field[i].isLetter())
            ++i;
        const qsizetype start = i;
        while (i < n && field[i].isLetter())
            ++i;
        if (i == start)
            break;
        const Role r = word_role(plain_word(field.sliced(start, i - start)));
        // Strictly greater, so the first of two equally ranked words stays. "Cod/Nume" goes from
        // desc (2) to name (5), and "Est_X" stays east (4 against 3).
        if (rank(r) > rank(best))
            best = r;
    }
    return best;
}

// A digit that is not part of a word such as WGS84 or Stereo70: a header
// holds none (X=633518.929 is a value, not a column name).
bool has_loose_digit(QStringView field)
{
    // Digits directly after letters leave the word open, so "WGS84" passes. Any other character
    // closes it, so the 1 in "Pct 1" is loose.
    bool in_word = false;
    for (const QChar c : field) {
        if (c.isLetter())
            in_word = true;
        else if (is_digit(c.unicode()) && !in_word)
            return true;
        else if (!is_digit(c.unicode()))
            in_word = false;
    }
    return false;
}

} // namespace

std::optional<ColumnLayout> column_header(QStringView line, BulkMode mode)
{
    ColumnLayout layout;
    layout.separator = field_separator(line);
    QStringList storage;
    const Fields fields = split_fields(line, layout.separator, storage);
    if (fields.size() < 2 || fields.size() > 64)
        return std::nullopt;
    std::array<int, 10> at;
    at.fill(-1);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (has_loose_digit(fields[i]))
            return std::nullopt;
        const Role r = field_role(fields[i]);
        // A separated header may have columns of unknown meaning, but with blanks between, one
        // unknown word rejects the line, as "(WGS84)" does in "Latitudine (WGS84) Longitudine".
        if (r == Role::none && layout.separator == 0)
            return std::nullopt;
        int &slot = at[std::size_t(r)];
        // The first column with a role keeps it, and a later duplicate is ignored.
        if (r != Role::none && slot < 0)
            slot = int(i);
    }
    auto col = [&](Role r) { return at[std::size_t(r)]; };
    // Stereo70's X is the northing and Y the easting.
    const int east = col(Role::east) >= 0 ? col(Role::east) : col(Role::y);
    const int north = col(Role::north) >= 0 ? col(Role::north) : col(Role::x);
    const bool stereo = east >= 0 && north >= 0;
    const bool wgs = col(Role::lat) >= 0 && col(Role::lon) >= 0;
    // For "Nr;X;Y;Z" in mode Stereo, Y gives a = 2 and X gives b = 1, with name = 0 and z = 3.
    if (mode == BulkMode::Stereo && stereo) {
        layout.a = east;
        layout.b = north;
    } else if (mode == BulkMode::Wgs84 && wgs) {
        layout.a = col(Role::lat);
        layout.b = col(Role::lon);
    } else if (stereo || wgs) {
        // The other mode's columns: their values go on as written.
        const int first = stereo ? east : col(Role::lat);
        const int second = stereo ? north : col(Role::lon);
        // Exactly one of the two pairs is complete here, and the lower column goes to a. "Lon;Lat"
        // in mode Stereo gives a = 0 and b = 1, so the longitude comes first, as written.
        layout.a = std::min(first, second);
        layout.b = std::max(first, second);
    } else {
        return std::nullopt;
    }
    layout.name = col(Role::name);
    layout.z = col(Role::z);
    layout.desc = col(Role::desc);
    return layout;
}

std::optional<BulkItem> read_by_layout(QStringView line, const ColumnLayout &layout)
{
    QStringList storage;
    // Splits at the header's separator, not one found anew, so that column numbers keep their
    // meaning on each line.
    const Fields fields = split_fields(line, layout.separator, storage);
    // A column that is -1 or beyond the end of a short line reads as empty. A missing coordinate
    // thus yields no point, while a missing name, height or description is just left blank.
    auto field = [&](int i) { return i >= 0 && i < fields.size() ? fields[i] : QStringView(); };
    const std::optional<double> a = field_number(field(layout.a));
    const std::optional<double> b = field_number(field(layout.b));
    if (!a || !b)
        return std::nullopt;
    BulkItem item;
    item.a = *a;
    item.b = *b;
    item.z = field_number(field(layout.z));
    // An empty height is simply absent. Text such as "n/a" is kept in z_text, so the two cases
    // stay distinct.
    if (!item.z && !field(layout.z).isEmpty())
        item.z_text = field(layout.z).toString();
    // The copies are needed because the fields view the line and the local storage, which the item
    // may outlive.
    item.name = field(layout.name).toString();
    item.desc = field(layout.desc).toString();
    return item;
}

} // namespace velamira
