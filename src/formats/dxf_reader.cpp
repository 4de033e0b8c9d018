/*
 * Parses the text form of DXF into a DxfDrawing of points, paths, labels and layers. Pairs cuts
 * the text into group codes and values, Records gathers them into records, and Reader::run sends
 * each record on by its section. Entities become Shapes: those of a block are stored with it,
 * those of model space are drawn at once, and block references are expanded recursively through
 * their placements. One Budget is shared by all stages, and the first error stops the read. Values
 * stay views into the input bytes until they are decoded, so those bytes must outlive the Reader.
 * The header has to come before other text, because it decides the code page.
 */
#include "formats/dxf_reader.h"

#include "base/counted.h"
#include "base/file_error.h"
#include "formats/device_write.h"
#include "formats/dxf_geometry.h"
#include "formats/dxf_points.h"
#include "formats/dxf_text.h"

#include <QFile>
#include <QStringList>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

namespace velamira {

namespace {

constexpr double PI = 3.14159265358979323846;

// The first bytes of a binary DXF, and of a DWG drawing.
constexpr std::string_view BINARY_SENTINEL("AutoCAD Binary DXF\r\n\x1a\0", 22);
constexpr std::string_view DWG_START("AC10");

// Group codes of the DXF reference that the reader reads; the writer uses
// the same numbers (formats/dxf_entities.h).
enum Code : int {
    TYPE = 0,
    TEXT_VALUE = 1,
    NAME = 2,
    MORE_TEXT = 3,
    LAYER = 8,
    VARIABLE = 9,
    X = 10,
    Y = 20,
    Z = 30,
    X2 = 11,
    Y2 = 21,
    Z2 = 31,
    ELEVATION = 38,
    RADIUS = 40,
    SCALE_X = 41,
    SCALE_Y = 42, // also the bulge of a vertex
    SCALE_Z = 43,
    COLUMN_SPACING = 44,
    ROW_SPACING = 45,
    ANGLE = 50,
    END_ANGLE = 51,
    COLOR = 62,
    ATTRIBS_FOLLOW = 66,
    PAPER_SPACE = 67,
    // Its meaning depends on the record: the units in the header, the state bits of a layer, the
    // flags of a polyline or vertex, or the column count of an INSERT.
    FLAGS = 70,
    ROWS = 71,
    H_ALIGN = 72,
    V_ALIGN = 73,
    VERTEX_COUNT = 90,
    EXTRUSION_X = 210,
    EXTRUSION_Y = 220,
    EXTRUSION_Z = 230,
    COMMENT = 999,
};

// The value is a view into the text being read and is valid only as long as that text.
struct Pair {
    int code = 0;
    std::string_view value;
    qint64 line = 0; // of the value
};

// Also drops a trailing carriage return, so files with CRLF line ends compare equal to those with
// LF. The result is a view into the same memory.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// For error messages only: cuts after 40 bytes, not characters, and reads them as UTF-8 whatever
// the code page of the drawing.
QString shown(std::string_view raw)
{
    QString text = QString::fromUtf8(raw.data(), qsizetype(std::min<size_t>(raw.size(), 40)));
    return raw.size() > 40 ? text + QStringLiteral("…") : text;
}

// Used both when a group code has no value line after it and when the records end without an EOF
// record.
QString truncated_message()
{
    return QStringLiteral("Desenul DXF se termină înainte de „EOF”: fișierul este trunchiat "
                          "(incomplet).");
}

// The pairs of group code and value, line by line.
class Pairs {
public:
    explicit Pairs(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // False at the end of the text or on an error (then error() is not empty).
    bool next(Pair &pair)
    {
        // An error is final: later calls return false without reading on, so the first message is
        // kept.
        if (p_ >= end_ || !error_.isEmpty())
            return false;
        const std::string_view code_text = trim(line());
        if (code_text.empty() && p_ >= end_)
            return false; // a last line break
        int code = 0;
        const auto [end, ec] =
            std::from_chars(code_text.data(), code_text.data() + code_text.size(), code);
        // The whole line must be a number: "10x" leaves text unread and is refused, as is an empty
        // line in the middle of the file, for which from_chars finds no digits.
        if (ec != std::errc() || end != code_text.data() + code_text.size() || code_text.empty()) {
            error_ = QStringLiteral("Linia %1: „%2” nu este un cod de grup DXF; fișierul nu este "
                                    "un desen DXF sau este deteriorat.")
                         .arg(line_)
                         .arg(shown(code_text));
            return false;
        }
        if (code < -5 || code > 1071) {
            error_ = QStringLiteral("Linia %1: codul de grup %2 nu există în DXF; fișierul este "
                                    "deteriorat.")
                         .arg(line_)
                         .arg(code);
            return false;
        }
        // A code was read but the text ends before its value. A last value without a line break
        // still passes, since its characters are before the end.
        if (p_ >= end_) {
            error_ = truncated_message();
            return false;
        }
        pair.code = code;
        // Only the carriage return is removed here. Spaces can be part of a text, such as a piece
        // of an MTEXT, so callers trim where the value is a name or a number.
        pair.value = line();
        if (!pair.value.empty() && pair.value.back() == '\r')
            pair.value.remove_suffix(1);
        pair.line = line_;
        return true;
    }

    const QString &error() const { return error_; }

private:
    // Returns the line without its line break and counts it, so that line_ is the 1-based number
    // of the line just returned. The last line may lack a break and then runs to the end of the
    // text.
    std::string_view line()
    {
        const auto *nl = static_cast<const char *>(std::memchr(p_, '\n', size_t(end_ - p_)));
        const char *stop = nl ? nl : end_;
        const std::string_view out(p_, size_t(stop - p_));
        p_ = nl ? nl + 1 : end_;
        ++line_;
        return out;
    }

    const char *p_;
    const char *end_;
    qint64 line_ = 0;
    QString error_;
};

// What reading holds at once, against DxfReadLimits::max_drawing_bytes: the
// file's bytes, the memory of the entity being read and of the drawing made.
class Budget {
public:
    Budget(qint64 most, qint64 held) : most_(most), held_(held) {}

    // Counts `bytes` more; false once the total passes the budget.
    bool spend(qint64 bytes)
    {
        // Nothing is ever given back, and the bytes are added even when they pass the budget, so
        // once the total is over, it stays over.
        held_ += bytes;
        return held_ <= most_;
    }
    // Room in `v`, a buffer reused from entity to entity, for one more
    // element, counted by what it allocates. A vector grows by doubling and
    // holds its old memory while it copies it to the new: false, with
    // nothing grown, when both together would pass the budget.
    template <typename T> bool room_for_one(std::vector<T> &v)
    {
        if (v.size() < v.capacity())
            return true;
        // With 8 doubles in a full vector, next is 16: the test asks for 128 new bytes on top of
        // the 64 already counted, because old and new memory exist together during the copy. Only
        // the lasting difference of 64 bytes is then added.
        const std::size_t next = std::max<std::size_t>(8, v.capacity() * 2);
        if (held_ + qint64(next * sizeof(T)) > most_)
            return false;
        held_ += qint64((next - v.capacity()) * sizeof(T));
        v.reserve(next);
        return true;
    }
    // Counts one more element of `v`, a list of the drawing, by its size:
    // the memory a vector reserves past its size is never touched, so never
    // resident. When it grows, the copy of its elements is made while they
    // are still held: false, with nothing grown, when that would pass the
    // budget.
    template <typename T> bool add_one(std::vector<T> &v)
    {
        // A full vector copies its elements to grow, so a list of 1000 elements needs room for
        // 1001 more during the test, yet only one is added to the total. The vector itself is not
        // changed here: the caller appends the element after a true result.
        const qint64 copy = v.size() == v.capacity() ? qint64(v.size() * sizeof(T)) : 0;
        if (held_ + copy + qint64(sizeof(T)) > most_)
            return false;
        held_ += qint64(sizeof(T));
        return true;
    }
    QString message() const
    {
        return QStringLiteral("Desenul DXF e prea mare: citirea lui ar ocupa peste %1 MiB "
                              "de memorie, cât poate folosi VelaMira.")
            .arg(most_ >> 20);
    }

private:
    qint64 most_;
    qint64 held_;
};

// The memory of a text beside its characters: the string's header.
constexpr qint64 STRING_OVERHEAD = 32;
// An empty string counts as nothing; one of 3 characters counts 32 + 3 * 2 = 38 bytes.
qint64 string_bytes(const QString &s)
{
    return s.isEmpty() ? 0 : STRING_OVERHEAD + s.size() * qint64(sizeof(QChar));
}
// An entry of a map by name: its node, bucket and key.
qint64 map_entry_bytes(std::size_t key_size)
{
    return 64 + STRING_OVERHEAD + qint64(key_size);
}

// One record: a pair with code 0 naming its type and the pairs up to the next.
struct Record {
    std::string_view type;
    qint64 line = 0;
    std::vector<Pair> pairs;
};

// Groups pairs into records with one pair of lookahead. The end of a record is known only when the
// next code 0 is read, so that pair is kept in pending_ and opens the following record.
class Records {
public:
    // A record of more than `most_pairs` pairs is refused: its pairs are held at once.
    Records(std::string_view text, std::size_t most_pairs, Budget &budget)
        : pairs_(text), most_(most_pairs), budget_(budget)
    {
    }

    bool next(Record &record)
    {
        Pair p;
        if (has_pending_) {
            p = pending_;
            has_pending_ = false;
        } else if (!pairs_.next(p)) {
            return false;
        }
        // This can only skip pairs before the first record, because a pending pair has code 0 by
        // construction.
        while (p.code != TYPE) // stray pairs before a record
            if (!pairs_.next(p))
                return false;
        record.type = trim(p.value);
        record.line = p.line;
        // clear() keeps the vector's capacity, so the same memory serves record after record and
        // the budget is charged only when a longer record makes it grow.
        record.pairs.clear();
        while (pairs_.next(p)) {
            if (p.code == TYPE) {
                pending_ = p;
                has_pending_ = true;
                break;
            }
            // Comments are dropped before the limit is tested, so they do not count towards it.
            if (p.code == COMMENT)
                continue;
            // Refused at the limit, or sooner when holding more values would
            // pass the budget.
            if (record.pairs.size() == most_ || !budget_.room_for_one(record.pairs)) {
                too_long_ = QStringLiteral("Entitatea de la linia %1 are peste %2; "
                                           "desenul nu poate fi citit.")
                                .arg(record.line)
                                .arg(counted(std::int64_t(record.pairs.size()),
                                             QStringLiteral("valoare"), QStringLiteral("valori")));
                return false;
            }
            record.pairs.push_back(p);
        }
        // Also reached when a pair could not be read: the record is then cut short, and the caller
        // must look at error() before using it, as Reader::run does.
        return true;
    }

    // Empty both while reading goes well and at a normal end of the text; this tells the two
    // reasons for a false next() apart.
    const QString &error() const { return too_long_.isEmpty() ? pairs_.error() : too_long_; }

private:
    Pairs pairs_;
    std::size_t most_;
    Budget &budget_;
    QString too_long_;
    Pair pending_;
    bool has_pending_ = false;
};

// The entity types read; their counts go to DxfDrawing::read.
enum class Kind { Point, Line, LwPolyline, Polyline, Circle, Arc, Text, MText, Insert, Count };
// Indexed by Kind, so the order must match the enum. Kind::Count has no name here: parse uses it
// to mark a surface, and entity drops such a shape before anything indexes with it.
constexpr std::array<const char *, size_t(Kind::Count)> KIND_NAMES = {
    "POINT", "LINE", "LWPOLYLINE", "POLYLINE", "CIRCLE", "ARC", "TEXT", "MTEXT", "INSERT"};

// An entity as read, in its own coordinates.
struct Shape {
    // One struct serves all kinds, and a field has a meaning only for some of them. A field added
    // here also needs its reset in Reader::parse, since shapes are reused from entity to entity.
    Kind kind = Kind::Point;
    int layer = 0;
    // p is the point, centre, text position or insertion point; for a 2D polyline only its z
    // matters, as the elevation. p2 is the end of a line or the alignment point of a text.
    DxfVec3 p, p2;
    DxfVec3 extrusion{0, 0, 1};
    std::vector<DxfVec3> verts;
    // For polylines this runs parallel to verts: bulges[i] belongs to the segment from vertex i to
    // the next one, and the last entry to the closing segment. It stays empty for a LINE.
    std::vector<double> bulges;
    bool closed = false;
    bool three_d = false; // a 3D polyline: world coordinates, no bulges
    // The angles are in degrees, as in the file; draw converts them to radians.
    double radius = 0, a0 = 0, a1 = 0;
    // For an INSERT this holds the name of a block that was not known when the reference was read,
    // and is empty otherwise.
    QString text;
    // a block reference
    int block = -1;
    DxfVec3 scale{1, 1, 1};
    double rotation = 0;
    int columns = 1, rows = 1;
    double column_spacing = 0, row_spacing = 0;
    // Views into the file's text, still undecoded; model_point decodes what it uses.
    std::vector<std::pair<std::string_view, std::string_view>> attribs; // tag, value
};

// Shapes are kept in the block's own coordinates and turned into paths only when a reference is
// expanded, once for each copy drawn.
struct Block {
    QString name;
    DxfVec3 base;
    std::vector<Shape> shapes;
};

// The key form of layer names, block names and attribute tags, which makes them match whatever
// their case. Only ASCII letters change; other bytes stay as they are.
std::string upper(std::string_view s)
{
    std::string out(trim(s));
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

bool tag_in(const std::string &tag, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (tag == n)
            return true;
    return false;
}

// Compared with tags already passed through upper(), so the entries must be in capitals. Their
// order here has no effect: the order of the attributes in the drawing decides which one is taken.
const std::initializer_list<const char *> NAME_TAGS = {"DENPCT", "NUME", "NR",  "PUNCT",
                                                       "NAME",   "PT",   "PCT", "POINT"};
const std::initializer_list<const char *> HEIGHT_TAGS = {"COTA", "Z",         "H",
                                                         "ELEV", "ELEVATION", "ALTITUDINE"};
const std::initializer_list<const char *> CODE_TAGS = {"COD", "CODE", "DESC", "DESCRIERE"};

// Accepts a decimal comma, so "81,35" gives 81.35, while "1.234,5" becomes "1.234.5" and is no
// number. Attribute text is free-form, so a failure means an unknown height and not a broken
// drawing.
std::optional<double> height_text(std::string_view raw)
{
    std::string s(trim(raw));
    for (char &c : s)
        if (c == ',')
            c = '.';
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also accepts words such as "inf" and "nan", which the isfinite test turns away.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Holds the whole state of one read. Records arrive one at a time, and a polyline or block
// reference stays open across several of them until its vertices or attributes are complete. Most
// methods report trouble through error_ instead of a result, so loops and callers test failed()
// before going on.
class Reader {
public:
    // The limits and the drawing are kept by reference and must outlive the reader. A single
    // record may hold pairs worth at most a quarter of the memory budget.
    Reader(std::string_view text, const DxfReadLimits &limits, DxfDrawing &out)
        : budget_(limits.max_drawing_bytes, qint64(text.size())),
          records_(text, std::size_t(limits.max_drawing_bytes) / (4 * sizeof(Pair)), budget_),
          limits_(limits), out_(out)
    {
        // Must be the first layer made: index 0 stands for layer "0" throughout, as the default of
        // a shape, as the fallback of layer_of and in the inheritance rule of draw.
        layer_of("0");
    }

    bool run(QString *error);

private:
    bool failed() const { return !error_.isEmpty(); }
    // Only the first message is kept, since later ones may be mere consequences of it.
    void set_error(const QString &message)
    {
        if (error_.isEmpty())
            error_ = message;
    }
    // On failure the read is over and v may hold a partly read number, as "12abc" stores 12 before
    // the leftover is noticed, so v must not be used after a false result.
    bool number(const Pair &p, double &v)
    {
        const std::string_view s = trim(p.value);
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(v)) {
            set_error(QStringLiteral("Linia %1: valoarea „%2” a codului de grup %3 nu este un "
                                     "număr.")
                          .arg(p.line)
                          .arg(shown(p.value))
                          .arg(p.code));
            return false;
        }
        return true;
    }
    bool integer(const Pair &p, int &v)
    {
        double d = 0;
        if (!number(p, d))
            return false;
        // Clamped before the cast, because converting a double outside the range of int is
        // undefined: 5e9 becomes 2000000000. A fraction is cut off, so 3.7 gives 3. On failure v
        // keeps its earlier value.
        v = d > 2e9 ? 2000000000 : d < -2e9 ? -2000000000 : int(d);
        return true;
    }
    // Uses UTF-8 until header() has set the code page, so names read before the header are decoded
    // that way.
    QString decode(std::string_view raw) const { return dxf_decode(raw, page_); }

    int layer_of(std::string_view raw);
    void header(const Record &r);
    void layer_record(const Record &r);
    void entity(const Record &r, int target);
    void flush(int target);
    bool parse(const Record &r, Shape &s);
    void deliver(Shape &s, int target);
    void model_point(const Shape &s);
    void draw(const Shape &s, const DxfAffine &m, int inherited, int depth);
    void expand(const Shape &s, const DxfAffine &m, int layer, int depth);
    void add_path(int layer, const std::vector<DxfVec3> &pts, const DxfAffine &m, bool closed);
    void begin_path();
    void put_vertices(const std::vector<DxfVec3> &pts, const DxfAffine &m);
    void end_path(int layer, bool closed);
    // Gives no result: a caller that goes on to allocate must test failed(), or leave that to the
    // loops above it.
    void spend(qint64 bytes)
    {
        if (!budget_.spend(bytes))
            set_error(budget_.message());
    }
    // Room for one more element in `v`, counted; false with the error set
    // when the budget has none.
    template <typename T> bool room_for_one(std::vector<T> &v)
    {
        if (budget_.room_for_one(v))
            return true;
        set_error(budget_.message());
        return false;
    }
    // Counts one more element of a list of the drawing; false with the
    // error set when the budget has no room for it.
    template <typename T> bool add_one(std::vector<T> &v)
    {
        if (budget_.add_one(v))
            return true;
        set_error(budget_.message());
        return false;
    }
    void name_points_by_labels();

    // Must be declared before records_, which is constructed with a reference to it.
    Budget budget_;
    Records records_;
    const DxfReadLimits &limits_;
    DxfDrawing &out_;
    QString error_;

    std::string version_, code_page_;
    DxfCodePage page_ = DxfCodePage::Utf8;
    // From a name in capitals to its index in the drawing's list of layers.
    std::unordered_map<std::string, int> layers_;
    std::vector<Block> blocks_;
    std::unordered_map<std::string, int> block_index_;
    // One flag per entry of blocks_, set while that block is being expanded further up the call
    // chain. expand uses it to find a block that contains itself.
    std::vector<bool> expanding_;
    bool blocks_done_ = false;
    std::vector<Shape> deferred_; // references read before their blocks
    // Block copies and shapes drawn so far, summed over the whole drawing and not reset between
    // references.
    qint64 work_ = 0;
    std::array<std::size_t, size_t(Kind::Count)> read_{};
    // Counts by entity type, or by a description in Romanian when the reason is something other
    // than the type.
    std::unordered_map<std::string, std::size_t> skipped_;

    // An INSERT waiting for its ATTRIBs, or a POLYLINE for its VERTEXes.
    enum class Open { None, Insert, Polyline } open_ = Open::None;
    // The open entity lives here while scratch_ takes the next record. The two are swapped, not
    // copied, so the memory of their vectors stays in use.
    Shape open_shape_;
    Shape scratch_;
    std::vector<DxfVec3> flat_; // a few segments of a curve at a time
    // The path being put into out_.vertices.
    std::size_t path_first_ = 0;
    std::size_t path_seen_ = 0; // its vertices, finite or not
    bool path_finite_ = true;
};

int Reader::layer_of(std::string_view raw)
{
    // A missing or blank name counts as layer "0".
    const std::string_view name = trim(raw).empty() ? std::string_view("0") : trim(raw);
    std::string key = upper(name);
    // Names that differ only in ASCII case share one layer, which keeps the spelling met first.
    const auto it = layers_.find(key);
    if (it != layers_.end())
        return it->second;
    // A drawing may name millions of layers: each is counted. Layer "0"
    // always exists, so a layer refused falls back to it.
    if (!out_.layers.empty() && !add_one(out_.layers))
        return 0;
    const int index = int(out_.layers.size());
    out_.layers.push_back({decode(name)});
    // Charged after the layer is added, so the name can be measured in its decoded form. If this
    // passes the budget, the error is set but the index returned is still valid.
    spend(string_bytes(out_.layers.back().name) + map_entry_bytes(key.size()));
    layers_.emplace(std::move(key), index);
    return index;
}

void Reader::header(const Record &r)
{
    std::string_view variable;
    for (const Pair &p : r.pairs) {
        // A code 9 pair names a variable, and the pairs after it are its values until the next
        // code 9. The code of a value depends on the variable, so both are tested together.
        if (p.code == VARIABLE) {
            variable = trim(p.value);
        } else if (variable == "$ACADVER" && p.code == TEXT_VALUE) {
            version_ = std::string(trim(p.value));
        } else if (variable == "$DWGCODEPAGE" && p.code == MORE_TEXT) {
            code_page_ = std::string(trim(p.value));
        } else if (variable == "$INSUNITS" && p.code == FLAGS) {
            int units = 0;
            if (integer(p, units))
                out_.units = units;
        }
    }
    out_.version = QString::fromLatin1(version_.data(), qsizetype(version_.size()));
    // Worked out after the loop because it needs both the version and the code page variable,
    // whichever comes first.
    page_ = dxf_code_page(version_, code_page_);
}

void Reader::layer_record(const Record &r)
{
    std::string_view name;
    int flags = 0, color = 7;
    for (const Pair &p : r.pairs) {
        if (p.code == NAME)
            name = p.value;
        else if (p.code == FLAGS)
            integer(p, flags);
        else if (p.code == COLOR)
            integer(p, color);
    }
    if (name.empty())
        return;
    // Finds a known layer as well as making a new one, so a record for layer "0", or for a layer
    // already met in an entity, updates that entry.
    DxfReadLayer &layer = out_.layers[size_t(layer_of(name))];
    // Bit 1 of the flags means frozen, and a negative colour number means the layer is switched
    // off.
    layer.frozen = flags & 1;
    layer.off = color < 0;
}

// False only for an entity type that is not read. A bad value sets the error and still returns
// true, so the caller must test failed() before it uses the shape.
bool Reader::parse(const Record &r, Shape &s)
{
    const std::string_view t = r.type;
    // Fields are reset one by one instead of assigning a fresh Shape, which would give up the
    // capacity of the vectors that the budget has already counted.
    s.layer = 0;
    s.p = s.p2 = {};
    s.extrusion = {0, 0, 1};
    s.verts.clear();
    s.bulges.clear();
    s.closed = s.three_d = false;
    s.radius = s.a0 = s.a1 = 0;
    s.text.clear();
    s.block = -1;
    s.scale = {1, 1, 1};
    s.rotation = 0;
    s.columns = s.rows = 1;
    s.column_spacing = s.row_spacing = 0;
    s.attribs.clear();
    if (t == "POINT")
        s.kind = Kind::Point;
    else if (t == "LINE")
        s.kind = Kind::Line;
    else if (t == "LWPOLYLINE")
        s.kind = Kind::LwPolyline;
    else if (t == "POLYLINE")
        s.kind = Kind::Polyline;
    else if (t == "CIRCLE")
        s.kind = Kind::Circle;
    else if (t == "ARC")
        s.kind = Kind::Arc;
    else if (t == "TEXT")
        s.kind = Kind::Text;
    else if (t == "MTEXT")
        s.kind = Kind::MText;
    else if (t == "INSERT")
        s.kind = Kind::Insert;
    else
        return false;

    int flags = 0, h_align = 0, v_align = 0;
    bool has_second = false;
    std::string mtext;
    std::string_view text;
    for (const Pair &p : r.pairs) {
        double v = 0;
        switch (p.code) {
        case LAYER: s.layer = layer_of(p.value); break;
        case TEXT_VALUE: text = p.value; break;
        // A long MTEXT comes as several pieces under code 3 and a last one under code 1. The raw
        // bytes are gathered here and the last piece is joined on after the loop.
        case MORE_TEXT:
            if (s.kind == Kind::MText)
                mtext.append(p.value);
            break;
        case NAME:
            if (s.kind == Kind::Insert) {
                // Inside the BLOCKS section a block may refer to one defined further on, which is
                // not in the index yet.
                const auto it = block_index_.find(upper(p.value));
                s.block = it == block_index_.end() ? -1 : it->second;
                if (s.block < 0) // remembered by name for a block defined later
                    s.text = decode(trim(p.value));
            }
            break;
        case X:
            if (!number(p, v))
                return true;
            // An LWPOLYLINE repeats its codes for each vertex: an X opens a new one, and the Y and
            // bulge that follow go to the last one opened. A bulge of 0 is added along with it, so
            // both lists keep the same length when the file gives none.
            if (s.kind == Kind::LwPolyline) {
                if (!room_for_one(s.verts) || !room_for_one(s.bulges))
                    return true;
                s.verts.push_back({v, 0, 0});
                s.bulges.push_back(0);
            } else {
                s.p.x = v;
            }
            break;
        case Y:
            if (!number(p, v))
                return true;
            if (s.kind == Kind::LwPolyline) {
                // A Y before the first X has no vertex to go to and is ignored.
                if (!s.verts.empty())
                    s.verts.back().y = v;
            } else {
                s.p.y = v;
            }
            break;
        case Z:
            if (!number(p, v))
                return true;
            s.p.z = v;
            break;
        case X2:
        case Y2:
        case Z2:
            if (!number(p, v))
                return true;
            (p.code == X2 ? s.p2.x : p.code == Y2 ? s.p2.y : s.p2.z) = v;
            // p2 starts at the origin, so this flag is what tells a given second point from an
            // absent one.
            has_second = true;
            break;
        case ELEVATION:
            if (!number(p, v))
                return true;
            if (s.kind == Kind::LwPolyline)
                s.p.z = v;
            break;
        case RADIUS:
            if (!number(p, v))
                return true;
            s.radius = v;
            break;
        case SCALE_X:
        case SCALE_Y:
        case SCALE_Z:
            if (!number(p, v))
                return true;
            // The same codes mean other things elsewhere: 42 is a bulge in an LWPOLYLINE, and for
            // the remaining kinds the values are checked as numbers but not kept.
            if (s.kind == Kind::Insert)
                (p.code == SCALE_X ? s.scale.x : p.code == SCALE_Y ? s.scale.y : s.scale.z) = v;
            else if (s.kind == Kind::LwPolyline && p.code == SCALE_Y && !s.bulges.empty())
                s.bulges.back() = v;
            break;
        case COLUMN_SPACING:
        case ROW_SPACING:
            if (!number(p, v))
                return true;
            (p.code == COLUMN_SPACING ? s.column_spacing : s.row_spacing) = v;
            break;
        case ANGLE:
            if (!number(p, v))
                return true;
            // Code 50 is the start angle of an arc and the rotation of a reference, so it is
            // stored as both, and each kind reads its own field.
            s.a0 = v;
            s.rotation = v;
            break;
        case END_ANGLE:
            if (!number(p, v))
                return true;
            s.a1 = v;
            break;
        case FLAGS:
            if (!integer(p, flags))
                return true;
            // At least one column: a count of 0 or below would make the loops in expand draw
            // nothing.
            if (s.kind == Kind::Insert)
                s.columns = std::max(flags, 1);
            break;
        case ROWS:
            // Read only for references, as code 71 has unrelated meanings in other entities.
            if (s.kind == Kind::Insert) {
                if (!integer(p, s.rows))
                    return true;
                s.rows = std::max(s.rows, 1);
            }
            break;
        case H_ALIGN:
            if (!integer(p, h_align))
                return true;
            break;
        case V_ALIGN:
            if (!integer(p, v_align))
                return true;
            break;
        case EXTRUSION_X:
        case EXTRUSION_Y:
        case EXTRUSION_Z:
            if (!number(p, v))
                return true;
            (p.code == EXTRUSION_X   ? s.extrusion.x
             : p.code == EXTRUSION_Y ? s.extrusion.y
                                     : s.extrusion.z) = v;
            break;
        default: break;
        }
    }
    switch (s.kind) {
    case Kind::LwPolyline:
        // Bit 1 closes the polyline. The elevation is copied to the vertices only after the loop,
        // so it does not matter whether it comes before or after them.
        s.closed = flags & 1;
        for (DxfVec3 &v : s.verts)
            v.z = s.p.z;
        break;
    case Kind::Polyline:
        s.closed = flags & 1;
        s.three_d = flags & 8;
        // 3D meshes and polyface meshes are surfaces, not lines.
        if (flags & (16 | 64))
            s.kind = Kind::Count;
        break;
    // A line becomes a path of two vertices, so draw can pass it to add_path like any other.
    case Kind::Line: s.verts = {s.p, s.p2}; break;
    case Kind::Text:
        // When a text has an alignment other than the default, its position is the second point;
        // the first is used if no second one was given.
        if ((h_align != 0 || v_align != 0) && has_second)
            s.p = s.p2;
        s.text = decode(text);
        break;
    case Kind::MText:
        // Pieces are joined as raw bytes and decoded once, so a character or format code divided
        // between two pieces comes out whole.
        mtext.append(text);
        s.text = dxf_mtext_plain(decode(mtext));
        break;
    default: break;
    }
    return true;
}

// Takes one record for block `target`, or for model space when it is negative. A POLYLINE or
// INSERT is not delivered here but left open, because the records after it may add to it; the
// first record that cannot belong to it closes it.
void Reader::entity(const Record &r, int target)
{
    const std::string_view t = r.type;
    if (open_ == Open::Polyline) {
        if (t == "VERTEX") {
            DxfVec3 v;
            double bulge = 0;
            int flags = 0;
            for (const Pair &p : r.pairs) {
                if (p.code == X)
                    number(p, v.x);
                else if (p.code == Y)
                    number(p, v.y);
                else if (p.code == Z)
                    number(p, v.z);
                else if (p.code == SCALE_Y)
                    number(p, bulge);
                else if (p.code == FLAGS)
                    integer(p, flags);
            }
            // Spline frame points and polyface face records are not on the line.
            if (!(flags & (16 | 128))) {
                // In a 2D polyline the height comes from the POLYLINE record, and a z given on a
                // vertex is replaced by it.
                if (!open_shape_.three_d)
                    v.z = open_shape_.p.z;
                if (!room_for_one(open_shape_.verts) || !room_for_one(open_shape_.bulges))
                    return;
                open_shape_.verts.push_back(v);
                open_shape_.bulges.push_back(bulge);
            }
            return;
        }
        // Anything but a VERTEX ends the polyline, so a missing SEQEND does no harm: the polyline
        // is delivered and the current record is then handled as usual.
        flush(target);
        if (t == "SEQEND")
            return;
    } else if (open_ == Open::Insert) {
        if (t == "ATTRIB") {
            std::string_view tag, value;
            for (const Pair &p : r.pairs) {
                if (p.code == NAME)
                    tag = p.value;
                else if (p.code == TEXT_VALUE)
                    value = p.value;
            }
            if (room_for_one(open_shape_.attribs))
                open_shape_.attribs.emplace_back(tag, value);
            return;
        }
        flush(target);
        if (t == "SEQEND")
            return;
    }
    if (t == "SEQEND" || t == "VERTEX" || t == "ATTRIB")
        return; // out of place: nothing to attach it to
    if (target < 0) {
        // Paper space entities are left out before they are parsed. If one is a POLYLINE or
        // INSERT, nothing is opened for it, so its VERTEX or ATTRIB records are dropped by the
        // test above.
        for (const Pair &p : r.pairs) {
            if (p.code == PAPER_SPACE && trim(p.value) == "1") {
                ++skipped_["spațiul hârtiei (layout)"];
                return;
            }
        }
    }
    if (!parse(r, scratch_)) {
        if (t != "ATTDEF") { // a block's attribute definitions become its references' ATTRIBs
            // The name is charged to the budget only when it is new; repeats only raise the count.
            const auto [it, added] = skipped_.try_emplace(std::string(t), 0);
            if (added) // here and in the drawing's list, of any number of names
                spend(2 * map_entry_bytes(t.size()));
            ++it->second;
        }
        return;
    }
    if (failed())
        return;
    // A surface is not opened either, so the vertices that follow it are dropped as out of place.
    if (scratch_.kind == Kind::Count) {
        ++skipped_["POLYLINE (suprafață)"];
        return;
    }
    if (scratch_.kind == Kind::Polyline) {
        std::swap(open_shape_, scratch_);
        open_ = Open::Polyline;
        return;
    }
    // Every reference is opened, with or without attributes: the flag announcing them is not
    // consulted, and the next record settles it.
    if (scratch_.kind == Kind::Insert) {
        std::swap(open_shape_, scratch_);
        open_ = Open::Insert;
        return;
    }
    deliver(scratch_, target);
}

// Has to run before the target changes, at the end of a block or section. Otherwise the last open
// entity would be lost or land in the wrong place.
void Reader::flush(int target)
{
    if (open_ == Open::None)
        return;
    // Cleared whether or not the delivery succeeds, so the same shape is not delivered twice.
    open_ = Open::None;
    deliver(open_shape_, target);
}

// The fork between storing and drawing: a block's shape is copied into the block, while one of
// model space is counted and drawn from the shared buffer straight away.
void Reader::deliver(Shape &s, int target)
{
    if (failed())
        return;
    if (target >= 0) {
        // The copy holds as much as the shape has, no more.
        std::vector<Shape> &shapes = blocks_[size_t(target)].shapes;
        spend(qint64(s.verts.size()) * qint64(sizeof(DxfVec3) + sizeof(double)) +
              qint64(s.attribs.size() * sizeof(s.attribs[0])) + string_bytes(s.text));
        if (add_one(shapes))
            shapes.push_back(s);
        return;
    }
    // Only model space is counted here. Shapes of a block are counted in expand, once for each
    // copy drawn.
    ++read_[size_t(s.kind)];
    if (s.kind == Kind::Point || s.kind == Kind::Insert)
        model_point(s);
    if (s.kind == Kind::Insert) {
        // A reference with attributes is a survey point: its block is the
        // marker, drawn by the placemark. Other blocks are drawn.
        if (!s.attribs.empty())
            return;
        // Until the BLOCKS section has ended, the block may still be undefined, so the reference
        // is copied and expanded at the end of run.
        if (blocks_done_)
            expand(s, DxfAffine{}, s.layer, 0);
        else if (add_one(deferred_))
            deferred_.push_back(s);
        return;
    }
    // A POINT of model space has become a table point above and gets no path. The -1 says there is
    // no enclosing reference to inherit a layer from.
    if (s.kind != Kind::Point)
        draw(s, DxfAffine{}, -1, 0);
}

// Makes a survey point from a POINT or INSERT: the place from its coordinates, the name, height
// and code from its attributes.
void Reader::model_point(const Shape &s)
{
    DxfDrawnPoint point;
    point.layer = s.layer;
    if (s.kind == Kind::Point) {
        point.at = s.p;
    } else {
        DxfAffine ocs;
        if (!dxf_ocs(s.extrusion, ocs)) {
            set_error(QStringLiteral("Referința la blocul „%1” are o direcție de extrudare "
                                     "(210/220/230) nulă sau nenumerică.")
                          .arg(s.block >= 0 ? blocks_[size_t(s.block)].name : s.text));
            return;
        }
        // The insertion point is given in the coordinate system of the extrusion direction and
        // must be turned into world coordinates; a POINT is taken as it stands.
        point.at = ocs.apply(s.p);
        // name_points_by_labels relies on this: a point with a block name is a reference and gets
        // no name from nearby text.
        point.block = s.block >= 0 ? blocks_[size_t(s.block)].name : s.text;
    }
    std::optional<double> height;
    bool have_name = false;
    for (const auto &[raw_tag, raw_value] : s.attribs) {
        const std::string tag = upper(raw_tag);
        // The first name attribute wins even when its value is empty, and it then also rules out
        // the fallback below.
        if (!have_name && tag_in(tag, NAME_TAGS)) {
            point.name = decode(trim(raw_value));
            have_name = true;
        } else if (!height && tag_in(tag, HEIGHT_TAGS)) {
            // A height that cannot be read leaves this empty, so a later attribute with a height
            // tag still gets its turn.
            height = height_text(raw_value);
        } else if (point.code.isEmpty() && tag_in(tag, CODE_TAGS)) {
            point.code = decode(trim(raw_value));
        }
    }
    if (!have_name) {
        // Blocks of other conventions: the first attribute that is no height or code.
        for (const auto &[raw_tag, raw_value] : s.attribs) {
            const std::string tag = upper(raw_tag);
            if (!tag_in(tag, HEIGHT_TAGS) && !tag_in(tag, CODE_TAGS)) {
                point.name = decode(trim(raw_value));
                break;
            }
        }
    }
    // COTA holds the height with 2 decimals; a z that rounds to it is the
    // same height, written whole.
    // A COTA of 0.00 on a point at z 0 is the convention's empty height.
    if (height && *height == 0 && point.at.z == 0)
        height.reset();
    // With z = 81.347 and COTA 81.35 the difference is 0.003, so z is used for its extra digits.
    // With COTA 95.00 the two disagree and the attribute wins, as it does when z is 0. Without a
    // readable COTA a z other than 0 is the height, and a z of 0 leaves it unknown. The 1e-9
    // allows for rounding when the difference is exactly half a centimetre.
    if (height && !(point.at.z != 0 && std::fabs(point.at.z - *height) <= 0.005 + 1e-9))
        point.height = height;
    else if (point.at.z != 0)
        point.height = point.at.z;
    spend(string_bytes(point.name) + string_bytes(point.code));
    if (add_one(out_.points))
        out_.points.push_back(std::move(point));
}

// For a path whose points are all at hand. Long polylines call the three steps themselves, to pass
// their points in parts.
void Reader::add_path(int layer, const std::vector<DxfVec3> &pts, const DxfAffine &m, bool closed)
{
    begin_path();
    put_vertices(pts, m);
    end_path(layer, closed);
}

// Only one path can be open at a time: its vertices are those from path_first_ to the end of the
// shared list, so nothing else may append there before end_path.
void Reader::begin_path()
{
    path_first_ = out_.vertices.size();
    path_seen_ = 0;
    path_finite_ = true;
}

// Appends `pts`, placed by `m`, to the path begun; a long curve comes in parts.
void Reader::put_vertices(const std::vector<DxfVec3> &pts, const DxfAffine &m)
{
    // Counts points even after a non-finite one has ended the copying, so end_path can tell a path
    // with too few vertices from one with bad coordinates.
    path_seen_ += pts.size();
    if (!path_finite_ || failed())
        return;
    // Without a transformation the vertices keep the exact values of the file, and the
    // multiplication is saved.
    const bool identity = m.is_identity();
    const std::size_t blocks_before = out_.vertices.capacity();
    for (const DxfVec3 &v : pts) {
        const DxfVec3 w = identity ? v : m.apply(v);
        if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z)) {
            path_finite_ = false;
            break;
        }
        out_.vertices.push_back(w);
    }
    // Vertices are charged by the capacity gained, after the fact, and not one at a time as
    // add_one does for the other lists.
    spend(qint64((out_.vertices.capacity() - blocks_before) * sizeof(DxfVec3)));
}

void Reader::end_path(int layer, bool closed)
{
    const std::size_t first = path_first_;
    const bool usable = path_seen_ >= 2 && path_finite_;
    if (!usable || failed()) {
        // Takes back the vertices of a path that will not be listed; left in place, they would
        // belong to no path.
        out_.vertices.truncate(first);
        if (failed())
            return;
        ++skipped_[path_seen_ < 2 ? "linie cu un singur vârf" : "coordonate nenumerice"];
        return;
    }
    if (!add_one(out_.paths))
        return;
    out_.paths.push_back(
        {layer, closed, std::uint32_t(first), std::uint32_t(out_.vertices.size() - first)});
}

// Draws one shape with `m` leading from its coordinates to those of the drawing. `inherited` is
// the layer of the reference around it, or -1 in model space, and `depth` the level of block
// nesting.
void Reader::draw(const Shape &s, const DxfAffine &m, int inherited, int depth)
{
    if (failed())
        return;
    // Inside a block, layer "0" means the layer of the reference: with an inherited layer 3, a
    // shape on layer 0 is drawn on 3, while one on layer 5 stays on 5.
    const int layer = s.layer == 0 && inherited >= 0 ? inherited : s.layer;
    const double scale = m.plane_scale();
    // Written as a negation so that NaN is caught too. Past this test the division below has a
    // positive, finite divisor.
    if (!(scale > 0) || !std::isfinite(scale)) {
        ++skipped_["bloc cu scară zero"];
        return;
    }
    // Curves are divided in the shape's own units and enlarged afterwards. In a block scaled by 10
    // the tolerance is a tenth, so the deviation after scaling keeps to the same bound.
    const double tolerance = DXF_CHORD_TOLERANCE / scale;
    DxfAffine ocs;
    // These kinds give coordinates relative to their extrusion direction. Lines, MTEXT and 3D
    // polylines are already in world coordinates, and a reference has its direction applied in
    // expand.
    const bool in_ocs = s.kind == Kind::LwPolyline || (s.kind == Kind::Polyline && !s.three_d) ||
                        s.kind == Kind::Circle || s.kind == Kind::Arc || s.kind == Kind::Text;
    if (in_ocs && !dxf_ocs(s.extrusion, ocs)) {
        set_error(QStringLiteral("O entitate %1 are o direcție de extrudare (210/220/230) nulă "
                                 "sau nenumerică.")
                      .arg(QLatin1String(KIND_NAMES[size_t(s.kind)])));
        return;
    }
    // The extrusion system is applied first and the block placement after it, so the order of the
    // product matters.
    const DxfAffine placed = ocs.is_identity() ? m : m * ocs;
    switch (s.kind) {
    case Kind::Point: break; // points inside blocks are part of their drawing
    case Kind::Line: add_path(layer, s.verts, m, false); break;
    case Kind::LwPolyline:
    case Kind::Polyline: {
        if (s.verts.empty())
            return;
        if (s.three_d) {
            add_path(layer, s.verts, m, s.closed);
            break;
        }
        // Straight into the drawing's vertices, a few segments at a time.
        constexpr std::size_t PART = 4096;
        begin_path();
        flat_.clear();
        // Starts with the first vertex only, since each segment then adds the points after its own
        // start, and joints are not doubled.
        flat_.push_back(s.verts[0]);
        const std::size_t n = s.verts.size();
        for (std::size_t i = 0; i + 1 < n && !failed(); ++i) {
            dxf_append_bulge(flat_, s.verts[i], s.verts[i + 1], s.bulges[i], tolerance);
            // Passes the points on in parts, so a long polyline with many arcs does not need a
            // second full copy in flat_. The buffer can exceed PART by the points of one segment.
            if (flat_.size() >= PART) {
                put_vertices(flat_, placed);
                flat_.clear();
            }
        }
        // A straight closing segment is implied by the closed flag. A curved one needs its inner
        // points written, and its last point is removed because it equals the first vertex.
        if (s.closed && n > 1 && s.bulges[n - 1] != 0) {
            dxf_append_bulge(flat_, s.verts[n - 1], s.verts[0], s.bulges[n - 1], tolerance);
            flat_.pop_back(); // the first vertex again
        }
        put_vertices(flat_, placed);
        end_path(layer, s.closed && n > 1);
        break;
    }
    case Kind::Circle:
    case Kind::Arc: {
        if (!(s.radius > 0)) {
            ++skipped_["cerc sau arc cu raza nulă"];
            return;
        }
        double a0 = 0, sweep = 2 * PI;
        if (s.kind == Kind::Arc) {
            // Reduced to one turn before the conversion, which keeps large angles accurate.
            a0 = std::fmod(s.a0, 360.0) * PI / 180;
            // Arcs run counter-clockwise: from 350 to 10 degrees the remainder is -340, which
            // becomes a sweep of 20. Equal angles give 0 and so a full turn of 360.
            double turn = std::fmod(s.a1 - s.a0, 360.0);
            if (turn <= 0)
                turn += 360;
            sweep = turn * PI / 180;
        }
        flat_.clear();
        dxf_append_arc(flat_, s.p, s.radius, a0, sweep, tolerance, false);
        if (s.kind == Kind::Circle)
            flat_.pop_back(); // the start again
        add_path(layer, flat_, placed, s.kind == Kind::Circle);
        break;
    }
    case Kind::Text:
    case Kind::MText: {
        // The position of a TEXT is relative to its extrusion direction, that of an MTEXT is not.
        const DxfVec3 at = (s.kind == Kind::Text ? placed : m).apply(s.p);
        const QString text = s.text.trimmed();
        if (text.isEmpty() || !std::isfinite(at.x) || !std::isfinite(at.y))
            return;
        spend(string_bytes(text));
        if (add_one(out_.labels))
            out_.labels.push_back({layer, at, text});
        break;
    }
    // The layer passed down is the one already resolved here, so it reaches layer "0" shapes
    // through several levels of nesting.
    case Kind::Insert: expand(s, m, layer, depth + 1); break;
    case Kind::Count: break;
    }
}

// Draws all copies of a referenced block, calling draw for its shapes, which calls back here for
// references inside them. Three checks bound the recursion: a block within itself, the nesting
// depth and the total work.
void Reader::expand(const Shape &s, const DxfAffine &m, int layer, int depth)
{
    if (failed())
        return;
    int index = s.block;
    if (index < 0) { // named before its block was read
        const auto it = block_index_.find(upper(s.text.toUtf8().toStdString()));
        index = it == block_index_.end() ? -1 : it->second;
    }
    if (index < 0) {
        ++skipped_["referință la un bloc care lipsește"];
        return;
    }
    // The reference stays valid through the recursion because drawing adds no blocks.
    const Block &block = blocks_[size_t(index)];
    // Only a block on the current chain of calls is refused. Using one block many times side by
    // side is fine, as its flag is cleared after each use.
    if (expanding_[size_t(index)]) {
        set_error(QStringLiteral("Blocul „%1” se inserează pe sine (direct sau prin alte "
                                 "blocuri); desenul nu poate fi citit.")
                      .arg(block.name));
        return;
    }
    if (depth > limits_.max_block_depth) {
        set_error(QStringLiteral("Blocurile desenului sunt inserate unele în altele pe mai mult "
                                 "de %1 niveluri; desenul nu poate fi citit.")
                      .arg(limits_.max_block_depth));
        return;
    }
    DxfAffine ocs;
    if (!dxf_ocs(s.extrusion, ocs)) {
        set_error(QStringLiteral("Referința la blocul „%1” are o direcție de extrudare "
                                 "(210/220/230) nulă sau nenumerică.")
                      .arg(block.name));
        return;
    }
    expanding_[size_t(index)] = true;
    for (int r = 0; r < s.rows && !failed(); ++r) {
        for (int c = 0; c < s.columns && !failed(); ++c) {
            // Nested arrays multiply, so copies are counted as they are made. An array of 100 by
            // 100 of a block with 4 shapes costs 10000 * (1 + 4) = 50000; the 1 makes copies of an
            // empty block count too.
            work_ += 1 + qint64(block.shapes.size());
            if (work_ > limits_.max_block_work) {
                set_error(QStringLiteral("Blocurile desenului s-ar desena de peste %1 de ori "
                                         "(inserări în matrice sau blocuri în blocuri); desenul "
                                         "nu poate fi citit.")
                              .arg(limits_.max_block_work));
                break;
            }
            // The block is placed by its own reference first and by the enclosing placement after
            // that.
            const DxfAffine placed =
                m * dxf_block_placement(ocs, s.p, s.scale, s.rotation, block.base,
                                        c * s.column_spacing, r * s.row_spacing);
            for (const Shape &inner : block.shapes) {
                ++read_[size_t(inner.kind)];
                draw(inner, placed, layer, depth);
                if (failed())
                    break;
            }
        }
    }
    // Reached after an error as well, since the loops above are left by break and not by return.
    expanding_[size_t(index)] = false;
}

// A POINT without a name takes the text nearest to it within this distance.
constexpr double LABEL_REACH = 2.0;

// Runs once after all drawing is done. Only points that came from POINT entities and have no name
// take part, and several points may take the same label.
void Reader::name_points_by_labels()
{
    bool any = false;
    for (const DxfDrawnPoint &p : out_.points)
        any = any || (p.block.isEmpty() && p.name.isEmpty());
    if (!any || out_.labels.empty())
        return;
    // Labels in cells of LABEL_REACH: a point looks in its cell and the eight around.
    auto cell = [](double v) { return std::int64_t(std::floor(v / LABEL_REACH)); };
    // Two cells may share a key. That only adds candidates, because the real distance is measured
    // before a label is taken.
    auto key = [](std::int64_t cx, std::int64_t cy) {
        return (std::uint64_t(cx) * 0x9E3779B97F4A7C15ull) ^ std::uint64_t(cy);
    };
    std::unordered_multimap<std::uint64_t, std::size_t> cells;
    for (std::size_t i = 0; i < out_.labels.size(); ++i) {
        const DxfLabel &l = out_.labels[i];
        // Texts of several lines are not used as names. The limit of 1e15 keeps the cell numbers
        // within the range of a 64-bit integer.
        if (l.text.contains(u'\n') || std::fabs(l.at.x) > 1e15 || std::fabs(l.at.y) > 1e15)
            continue;
        cells.emplace(key(cell(l.at.x), cell(l.at.y)), i);
    }
    for (DxfDrawnPoint &p : out_.points) {
        if (!p.block.isEmpty() || !p.name.isEmpty() || std::fabs(p.at.x) > 1e15 ||
            std::fabs(p.at.y) > 1e15)
            continue;
        // floor keeps cells of equal size across zero: -0.5 falls in cell -1 and 0.5 in cell 0. As
        // a cell is as wide as the reach, a label within reach is at most one cell away in each
        // direction.
        const std::int64_t cx = cell(p.at.x), cy = cell(p.at.y);
        double best = LABEL_REACH;
        const DxfLabel *nearest = nullptr;
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto [from, to] = cells.equal_range(key(cx + dx, cy + dy));
                for (auto it = from; it != to; ++it) {
                    const DxfLabel &l = out_.labels[it->second];
                    const double d = std::hypot(l.at.x - p.at.x, l.at.y - p.at.y);
                    // A label exactly at the reach still counts. The distance is taken in plan,
                    // without the height.
                    if (d <= best) {
                        best = d;
                        nearest = &l;
                    }
                }
            }
        }
        if (nearest)
            p.name = nearest->text;
    }
}

// Drives the read: takes records until EOF or an error and handles them by section, then expands
// the references left waiting, names the points and fills in the counts. False means that the
// drawing is incomplete and must not be used.
bool Reader::run(QString *error)
{
    enum class Section { None, Header, Tables, Blocks, Entities, Other } section = Section::None;
    Record r;
    bool eof = false;
    // The index of the block being read, or -1 between blocks.
    int block = -1;
    // The error of the records is tested after next() too, because a record cut short by a bad
    // pair is still returned as read.
    while (!failed() && records_.next(r) && records_.error().isEmpty()) {
        const std::string_view t = r.type;
        if (t == "EOF") {
            eof = true;
            break;
        }
        if (t == "SECTION") {
            std::string_view name;
            for (const Pair &p : r.pairs)
                if (p.code == NAME) {
                    name = trim(p.value);
                    // Stops at the first name: the variables of a HEADER section are in this same
                    // record and may use code 2 themselves.
                    break;
                }
            section = name == "HEADER"     ? Section::Header
                      : name == "TABLES"   ? Section::Tables
                      : name == "BLOCKS"   ? Section::Blocks
                      : name == "ENTITIES" ? Section::Entities
                                           : Section::Other;
            if (section == Section::Header)
                header(r);
            continue;
        }
        if (t == "ENDSEC") {
            // A polyline or reference at the very end of a section is still open and belongs to
            // the block or to model space, depending on the section.
            flush(section == Section::Blocks ? block : -1);
            if (section == Section::Blocks) {
                blocks_done_ = true;
                block = -1;
            }
            section = Section::None;
            continue;
        }
        switch (section) {
        case Section::Tables:
            if (t == "LAYER")
                layer_record(r);
            break;
        case Section::Blocks:
            if (t == "BLOCK") {
                // Closes what an earlier block without ENDBLK may have left open, while its index
                // is still the current one.
                flush(block);
                Block b;
                std::string_view name;
                for (const Pair &p : r.pairs) {
                    if (p.code == NAME)
                        name = p.value;
                    else if (p.code == X)
                        number(p, b.base.x);
                    else if (p.code == Y)
                        number(p, b.base.y);
                    else if (p.code == Z)
                        number(p, b.base.z);
                }
                b.name = decode(trim(name));
                if (!add_one(blocks_))
                    break;
                spend(string_bytes(b.name) + map_entry_bytes(name.size()));
                // Taken before the block is appended, so it is the index the block will have;
                // expanding_ grows along with blocks_ to stay parallel.
                block = int(blocks_.size());
                blocks_.push_back(std::move(b));
                expanding_.push_back(false);
                block_index_.emplace(upper(name), block); // the first of a name wins
            } else if (t == "ENDBLK") {
                flush(block);
                block = -1;
            } else if (block >= 0) {
                // Records between ENDBLK and the next BLOCK belong to no block and are ignored.
                entity(r, block);
            }
            break;
        case Section::Entities: entity(r, -1); break;
        default: break;
        }
    }
    // Comes before the EOF test, so a badly formed line is reported as such and not as a truncated
    // file.
    if (!failed() && !records_.error().isEmpty())
        set_error(records_.error());
    if (!failed() && !eof)
        set_error(truncated_message());
    if (!failed()) {
        // Covers drawings whose entities come before their blocks and those without a BLOCKS
        // section. A block still missing now is counted as skipped.
        blocks_done_ = true;
        for (const Shape &s : deferred_)
            expand(s, DxfAffine{}, s.layer, 0);
    }
    if (failed())
        return fail(error, error_);
    // Must follow the expansion of the waiting references, which can add labels from inside
    // blocks.
    name_points_by_labels();
    for (std::size_t k = 0; k < read_.size(); ++k)
        if (read_[k])
            out_.read[QLatin1String(KIND_NAMES[k])] = read_[k];
    // Added up instead of assigned, since different byte strings can decode to the same text.
    for (const auto &[type, count] : skipped_)
        out_.skipped[QString::fromUtf8(type.data(), qsizetype(type.size()))] += count;
    return true;
}

} // namespace

// Recognises other formats by their first bytes, so the user is told what the file is instead of
// getting a complaint about its first line.
std::optional<DxfDrawing> read_dxf(const QByteArray &bytes, QString *error,
                                   const DxfReadLimits &limits)
{
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    if (text.substr(0, BINARY_SENTINEL.size()) == BINARY_SENTINEL) {
        fail(error, QStringLiteral("Fișierul este un DXF binar. VelaMira citește desene DXF text "
                                   "(ASCII): salvați desenul din CAD ca DXF ASCII."));
        return std::nullopt;
    }
    if (text.substr(0, DWG_START.size()) == DWG_START) {
        fail(error, QStringLiteral("Fișierul este un desen DWG, nu DXF: salvați-l din CAD ca DXF "
                                   "(ASCII)."));
        return std::nullopt;
    }
    // A UTF-8 byte order mark would otherwise be taken as part of the first group code.
    std::string_view body = text;
    if (body.substr(0, 3) == "\xEF\xBB\xBF")
        body.remove_prefix(3);
    if (qint64(bytes.size()) > limits.max_file_bytes) {
        fail(error, QStringLiteral("Desenul DXF e prea mare (peste %1 MiB).")
                        .arg(limits.max_file_bytes >> 20));
        return std::nullopt;
    }
    DxfDrawing drawing;
    // The reader holds views into `bytes` and a reference to `drawing`; both live until run has
    // finished.
    Reader reader(body, limits, drawing);
    if (!reader.run(error))
        return std::nullopt;
    return drawing;
}

// Reads at most one byte beyond the limit, which is enough to know that the device holds too much.
std::optional<DxfDrawing> read_dxf(QIODevice *device, QString *error, const DxfReadLimits &limits)
{
    // Read in place: a file of known size into memory taken once, without a
    // copy of each piece beside the bytes read.
    QByteArray bytes;
    if (!device->isSequential()) {
        // For 1000 bytes left, 1001 are reserved: the first read fills 1000, and the second has 1
        // free byte to ask for and meets the end without the buffer growing.
        const qint64 left = device->size() - device->pos();
        if (left > 0)
            bytes.reserve(qsizetype(std::min(left, limits.max_file_bytes) + 1));
    }
    for (;;) {
        const qint64 free = qint64(bytes.capacity()) - qint64(bytes.size());
        // Uses the free room first and otherwise asks for 64 MiB, as for a sequential device whose
        // size is unknown. The second bound is at least 1, because a larger total has already
        // returned below.
        const qint64 want = std::min<qint64>(free > 0 ? free : qint64(64) << 20,
                                             limits.max_file_bytes + 1 - qint64(bytes.size()));
        const qsizetype before = bytes.size();
        bytes.resize(before + qsizetype(want));
        const qint64 got = device->read(bytes.data() + before, want);
        // Shrinks to what really arrived; a failed read returns -1 and adds nothing.
        bytes.resize(before + qsizetype(std::max<qint64>(got, 0)));
        if (got <= 0)
            break;
        if (qint64(bytes.size()) > limits.max_file_bytes) {
            fail(error, QStringLiteral("Desenul DXF e prea mare (peste %1 MiB).")
                            .arg(limits.max_file_bytes >> 20));
            return std::nullopt;
        }
    }
    return read_dxf(bytes, error, limits);
}

std::optional<DxfDrawing> read_dxf_file(const QString &path, QString *error,
                                        const DxfReadLimits &limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("Nu pot citi fișierul „%1”: %2")
                        .arg(path, file_error_reason(path, FileAccess::read, file.errorString())));
        return std::nullopt;
    }
    // Refuses by size before reading anything; a sequential file has no known size and is stopped
    // by the limit while it is read.
    if (!file.isSequential() && file.size() > limits.max_file_bytes) {
        fail(error, QStringLiteral("Fișierul „%1” e prea mare: peste %2 MiB.")
                        .arg(path)
                        .arg(limits.max_file_bytes >> 20));
        return std::nullopt;
    }
    std::optional<DxfDrawing> drawing = read_dxf(&file, error, limits);
    // A failed read ends the loop just like the end of the file, and the text then looks
    // truncated. The reason given by the file itself is reported in that case.
    if (!drawing && file.error() != QFileDevice::NoError)
        fail(error, QStringLiteral("Nu pot citi fișierul „%1”: %2")
                        .arg(path, file_error_reason(path, FileAccess::read, file.errorString())));
    return drawing;
}

// Joins the counts in the form "3 HATCH, 1 SPLINE" after a heading; an empty string means nothing
// was skipped.
QString dxf_skipped_report(const DxfDrawing &drawing)
{
    QStringList parts;
    for (const auto &[what, count] : drawing.skipped)
        parts << QStringLiteral("%1 %2").arg(count).arg(what);
    return parts.isEmpty() ? QString() : QStringLiteral("Neciteite: ") + parts.join(u", ");
}

// Goes by the ending of the name alone, in upper or lower case; the contents are checked when the
// file is read.
bool is_dxf_path(const QString &path)
{
    return path.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive);
}

} // namespace velamira
