#include "formats/kml_reader.h"

#include "base/file_error.h"
#include "base/huge_pages.h"
#include "formats/device_write.h"
#include "formats/kml_parse_arena.h"
#include "formats/kml_text.h"
#include "formats/zip_library.h"
#include "formats/zip_reason.h"

#include <QFile>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <pugixml.hpp>

namespace velamira {

namespace {

using kml_text::is_space;
using kml_text::next_code_point;

// ---------------------------------------------------------------- numbers

// A decimal number with a point: [+-] digits [. digits] or [+-] . digits, then
// an optional exponent. Python-style: too large to be finite fails, too small
// to be told from zero gives zero.
std::optional<double> decimal_number(std::string_view t)
{
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    const size_t mantissa = i;
    size_t int_digits = 0, leading_zeros = 0, frac_digits = 0, frac_zeros = 0;
    bool seen_nonzero = false;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++int_digits) {
        if (t[i] != '0')
            seen_nonzero = true;
        else if (!seen_nonzero)
            ++leading_zeros;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++frac_digits) {
            if (t[i] != '0')
                seen_nonzero = true;
            else if (!seen_nonzero)
                ++frac_zeros;
        }
    }
    if (int_digits + frac_digits == 0)
        return std::nullopt;
    long long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            negative = t[i++] == '-';
        const size_t digits = i;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
            if (exponent < 100000)
                exponent = exponent * 10 + (t[i] - '0');
        }
        if (i == digits)
            return std::nullopt;
        if (negative)
            exponent = -exponent;
    }
    if (i != t.size())
        return std::nullopt;

    const bool minus = t[0] == '-';
    double value = 0;
    const char *first = t.data() + mantissa;
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
    if (ec == std::errc() && end == t.data() + t.size())
        return minus ? -value : value;
    if (ec != std::errc::result_out_of_range)
        return std::nullopt;
    // Out of range: decide from the position of the first significant digit.
    const long long magnitude = int_digits > leading_zeros
                                    ? (long long)(int_digits - leading_zeros) + exponent
                                    : -(long long)frac_zeros + exponent;
    if (magnitude > 0)
        return std::nullopt; // beyond the largest double
    return minus ? -0.0 : 0.0;
}

// One token of a coordinates text: its comma-separated parts are lon, lat and
// optionally z; parts after the third are ignored.
std::optional<KmlPosition> position(std::string_view token)
{
    constexpr auto npos = std::string_view::npos;
    const size_t c1 = token.find(',');
    if (c1 == npos)
        return std::nullopt;
    const size_t c2 = token.find(',', c1 + 1);
    std::string_view parts[3] = {token.substr(0, c1),
                                 token.substr(c1 + 1, c2 == npos ? npos : c2 - c1 - 1)};
    int count = 2;
    if (c2 != npos) {
        const size_t c3 = token.find(',', c2 + 1);
        parts[count++] = token.substr(c2 + 1, c3 == npos ? npos : c3 - c2 - 1);
    }
    const auto lon = decimal_number(parts[0]);
    const auto lat = decimal_number(parts[1]);
    if (!lon || !lat)
        return std::nullopt;
    KmlPosition p{*lon, *lat, 0.0};
    if (count == 3) {
        const auto z = decimal_number(parts[2]);
        if (!z)
            return std::nullopt;
        p.z = *z;
    }
    return p;
}

// ---------------------------------------------------------------- the walk

bool is_named(const pugi::xml_node &node, const char *name)
{
    return std::strcmp(node.name(), name) == 0;
}

// A default-namespace declaration that the rewriting left (quoted with
// apostrophes, or spaced) puts the element and its descendants in a
// namespace, where none of the KML names match; xmlns="" takes it out again.
bool declares_namespace(const pugi::xml_node &element)
{
    const pugi::xml_attribute ns = element.attribute("xmlns");
    return ns && *ns.value() != '\0';
}

// The element's text as an XML tree reader gives it: the character data from
// its start tag up to its first child element (comments and processing
// instructions left out). The parser keeps the first piece of text, when it
// comes before any child, as the element's value.
std::string_view text_of(const pugi::xml_node &element, std::string &scratch)
{
    pugi::xml_node child = element.first_child();
    std::string_view first;
    if (*element.value() != '\0')
        first = element.value();
    for (; child; child = child.next_sibling()) {
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_element)
            break;
        if (type != pugi::node_pcdata && type != pugi::node_cdata)
            continue;
        if (first.data() == nullptr) {
            first = child.value();
            continue;
        }
        if (scratch.empty() || scratch.data() != first.data())
            scratch.assign(first);
        scratch.append(child.value());
        first = scratch;
    }
    return first;
}

class Walker {
public:
    // `budget`: the bytes the features and the walk may hold.
    Walker(KmlFeatures &out, qint64 budget) : out_(out), budget_(budget) {}

    // True when the walk stopped because the features would outgrow the budget.
    bool over_budget() const { return over_; }

    void run(const pugi::xml_node &root)
    {
        // Preorder over the elements without recursion, so that a deeply
        // nested document cannot exhaust the stack.
        pugi::xml_node node = root.first_child();
        while (node && !over_) {
            if (node.type() == pugi::node_element) {
                enter(node);
                if (pugi::xml_node child = node.first_child()) {
                    node = child;
                    continue;
                }
                leave();
            }
            while (node && !node.next_sibling()) {
                node = node.parent();
                if (node == root || !node) {
                    node = pugi::xml_node();
                    break;
                }
                leave();
            }
            if (node)
                node = node.next_sibling();
        }
    }

private:
    struct Open {
        bool default_ns;           // a default namespace is in force inside
        bool is_placemark = false; // its name is on names_ while it is open
        int placemark = -1;        // index in names_ of the innermost placemark
        int polygon = -1;          // name index of the innermost polygon's placemark, or -1
        int waiting_boundary = -1; // index in waiting_ of this outer boundary, or -1
    };

    void enter(const pugi::xml_node &node)
    {
        Open self = stack_.empty() ? Open{false} : stack_.back();
        self.is_placemark = false;
        self.waiting_boundary = -1;
        if (node.attribute("xmlns"))
            self.default_ns = declares_namespace(node);
        stack_.push_back(self);
        Open &me = stack_.back();
        const char *name = node.name();
        if (me.default_ns || std::strchr(name, ':') || !within_budget())
            return;

        if (std::strcmp(name, "Placemark") == 0) {
            names_.push_back(placemark_name(node));
            me.placemark = int(names_.size()) - 1;
            me.is_placemark = true;
        } else if (std::strcmp(name, "coordinates") == 0) {
            resolve_boundaries(node);
        } else if (me.placemark < 0) {
            return;
        } else if (std::strcmp(name, "Point") == 0) {
            const std::vector<KmlPosition> first = kml_coords(direct_coordinates(node), 1);
            if (!first.empty())
                out_.points.push_back({names_[size_t(me.placemark)], first.front()});
        } else if (std::strcmp(name, "LineString") == 0) {
            add_path(out_.lines, me.placemark, direct_coordinates(node));
        } else if (std::strcmp(name, "Polygon") == 0) {
            me.polygon = me.placemark;
        } else if (std::strcmp(name, "outerBoundaryIs") == 0 && me.polygon >= 0) {
            me.waiting_boundary = int(waiting_.size());
            waiting_.push_back(me.polygon);
        }
    }

    void leave()
    {
        const Open &me = stack_.back();
        // Entries of waiting_ belong to open elements, outermost first, and a
        // coordinates element takes them all: this boundary's entry is still
        // there exactly when waiting_ reaches past its index.
        if (me.waiting_boundary >= 0 && size_t(me.waiting_boundary) < waiting_.size())
            waiting_.pop_back(); // closed without coordinates
        if (me.is_placemark)
            names_.pop_back();
        stack_.pop_back();
    }

    QString placemark_name(const pugi::xml_node &placemark)
    {
        for (pugi::xml_node child = placemark.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element && is_named(child, "name") &&
                !declares_namespace(child)) {
                const std::string_view text = text_of(child, scratch_);
                // As UTF-16 the name takes at most twice its UTF-8 bytes.
                if (!text.empty())
                    names_bytes_ += 32 + 2 * qint64(text.size());
                return within_budget() ? kml_text::trimmed(text) : QString();
            }
        }
        return QString();
    }

    // Adds the line or polygon of a coordinates text when it has a position,
    // or notes that its positions are more than the budget leaves room for.
    void add_path(std::vector<KmlPath> &paths, int name, std::string_view coordinates)
    {
        const size_t most = positions_within_budget();
        std::vector<KmlPosition> positions = kml_coords(coordinates, most);
        positions_bytes_ += qint64(positions.capacity() * sizeof(KmlPosition));
        if (positions.size() == most)
            over_ = true;
        if (!within_budget() || positions.empty())
            return;
        paths.push_back({names_[size_t(name)], std::move(positions)});
    }

    // The bytes a list holds, or will hold while it grows by one more item:
    // a full list moves to one twice its size, both held for a moment.
    template <class List> static qint64 growing(const List &list)
    {
        const qint64 bytes = qint64(list.capacity() * sizeof(typename List::value_type));
        return list.size() < list.capacity() ? bytes : 3 * bytes;
    }

    // What the features and the walk hold, in bytes, counting the next growth
    // of each list.
    qint64 held() const
    {
        const qint64 lists = growing(out_.points) + growing(out_.lines) + growing(out_.polygons);
        const qint64 walk =
            growing(stack_) + growing(names_) + growing(waiting_) + qint64(scratch_.capacity());
        return lists + walk + positions_bytes_ + names_bytes_;
    }

    bool within_budget()
    {
        if (held() > budget_)
            over_ = true;
        return !over_;
    }

    // One more than the positions a path may have: reading one path, with
    // the growing of its list, may take up to three times their size.
    size_t positions_within_budget() const
    {
        const qint64 room = std::max<qint64>(0, budget_ - held());
        return size_t(room / qint64(3 * sizeof(KmlPosition))) + 1;
    }

    // The text of the first direct child "coordinates", empty without one.
    std::string_view direct_coordinates(const pugi::xml_node &geometry)
    {
        for (pugi::xml_node child = geometry.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element && is_named(child, "coordinates") &&
                !declares_namespace(child))
                return text_of(child, scratch_);
        }
        return {};
    }

    // These coordinates are the first below every outer boundary still
    // waiting, so they settle them all. The ring is one boundary's: it goes
    // once to the innermost, the one it lies directly in; the boundaries
    // around it, which are not valid KML, get nothing. Copying it to each
    // would cost depth x positions.
    void resolve_boundaries(const pugi::xml_node &coordinates)
    {
        if (waiting_.empty())
            return;
        add_path(out_.polygons, waiting_.back(), text_of(coordinates, scratch_));
        waiting_.clear();
    }

    KmlFeatures &out_;
    const qint64 budget_;
    qint64 positions_bytes_ = 0; // held by the lines and polygons
    qint64 names_bytes_ = 0;     // held by the placemarks' names
    bool over_ = false;
    std::vector<Open> stack_;
    std::vector<QString> names_; // of the open placemarks, outermost first
    std::vector<int> waiting_;   // outer boundaries without coordinates yet: name indices
    std::string scratch_;
};

// ---------------------------------------------------------------- the document's shape

// The line, counted from 1, of the byte at `offset` of the text.
qsizetype line_at(const QByteArray &text, qsizetype offset)
{
    const qsizetype at = std::clamp<qsizetype>(offset, 0, text.size());
    return std::count(text.constData(), text.constData() + at, '\n') + 1;
}

// Where a top-level node of the document parsed in place from `text` begins.
qsizetype offset_of(const pugi::xml_node &node, const QByteArray &text)
{
    const char *at = node.type() == pugi::node_element ? node.name() : node.value();
    if (node.type() == pugi::node_pcdata)
        at += std::strspn(at, " \t\r\n"); // the text's first visible character
    return qsizetype(at - text.constData());
}

// A well-formed document is one root element with, before it, the
// declaration and at most one DOCTYPE, and around it only whitespace,
// comments and processing instructions (which the parser passes over). What
// else stands beside the root, as text, CDATA or a second document after the
// first, gives the message that refuses the document.
std::optional<QString> misplaced_beside_root(const pugi::xml_document &doc, const QByteArray &text)
{
    bool root_seen = false;
    int doctypes = 0;
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        const pugi::xml_node_type type = node.type();
        const qsizetype line = line_at(text, offset_of(node, text));
        if (root_seen)
            return QStringLiteral("XML invalid: după elementul rădăcină mai urmează conținut "
                                  "(linia %1).")
                .arg(line);
        if (type == pugi::node_element)
            root_seen = true;
        else if (type != pugi::node_doctype || ++doctypes > 1)
            return QStringLiteral("XML invalid: conținut înaintea elementului rădăcină (linia %1).")
                .arg(line);
    }
    if (!root_seen) {
        pugi::xml_parse_result none;
        none.status = pugi::status_no_document_element;
        return QStringLiteral("XML invalid: %1 (linia %2).")
            .arg(QString::fromUtf8(none.description()))
            .arg(line_at(text, text.size()));
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- reading bytes

QString mib(qint64 bytes)
{
    return QString::number(bytes >> 20);
}

std::optional<QByteArray> read_device(QIODevice *device, qint64 limit, const QString &what,
                                      QString *error)
{
    QByteArray bytes;
    const qint64 declared = device->isSequential() ? 0 : device->size();
    if (declared > limit) {
        fail(error,
             QStringLiteral("%1 depășește %2 MiB, cât poate citi VelaMira.").arg(what, mib(limit)));
        return std::nullopt;
    }
    constexpr qint64 chunk = qint64(1) << 20;
    // Room for the declared size and one more chunk: the read that finds the
    // end needs it, and growing a buffer of this size would copy it whole.
    bytes.reserve(qsizetype(declared + chunk));
    advise_huge_pages(bytes.data(), std::size_t(bytes.capacity()));
    while (true) {
        const qint64 room = std::min(chunk, limit + 1 - qint64(bytes.size()));
        const qsizetype before = bytes.size();
        bytes.resize(before + qsizetype(room));
        const qint64 n = device->read(bytes.data() + before, room);
        if (n < 0) {
            fail(error, QStringLiteral("%1 nu poate fi citit: %2")
                            .arg(what, device_error_reason(*device, FileAccess::read)));
            return std::nullopt;
        }
        bytes.resize(before + qsizetype(n));
        if (qint64(bytes.size()) > limit) {
            fail(error, QStringLiteral("%1 depășește %2 MiB, cât poate citi VelaMira.")
                            .arg(what, mib(limit)));
            return std::nullopt;
        }
        if (n == 0 && (device->atEnd() || !device->waitForReadyRead(-1)))
            break;
    }
    return bytes;
}

// The entry count that the end of a ZIP archive declares, or -1 when it
// cannot be found (the ZIP reader then says what is wrong).
qint64 declared_entry_count(const QByteArray &archive)
{
    const auto *s = reinterpret_cast<const unsigned char *>(archive.constData());
    const qint64 n = archive.size();
    auto u16 = [&](qint64 at) { return qint64(s[at]) | qint64(s[at + 1]) << 8; };
    auto u64 = [&](qint64 at) {
        quint64 v = 0;
        for (int k = 7; k >= 0; --k)
            v = v << 8 | s[at + k];
        return v;
    };
    const qint64 lowest = std::max<qint64>(0, n - 22 - 65535);
    for (qint64 at = n - 22; at >= lowest; --at) {
        if (std::memcmp(s + at, "PK\x05\x06", 4) != 0)
            continue;
        qint64 count = u16(at + 10);
        // ZIP64: the locator just before points to the record with the real count.
        // The offset comes from the file: it is compared with what remains, as
        // adding to it could wrap around.
        if (at >= 20 && std::memcmp(s + at - 20, "PK\x06\x07", 4) == 0) {
            const quint64 record = u64(at - 20 + 8);
            if (n >= 56 && record <= quint64(n - 56) &&
                std::memcmp(s + record, "PK\x06\x06", 4) == 0) {
                const quint64 total = u64(qint64(record) + 32);
                count = total > quint64(1) << 62 ? qint64(1) << 62 : qint64(total);
            }
        }
        return count;
    }
    return -1;
}

bool ends_with_kml(const char *name)
{
    const size_t len = std::strlen(name);
    return len >= 4 && name[len - 4] == '.' && (name[len - 3] | 0x20) == 'k' &&
           (name[len - 2] | 0x20) == 'm' && (name[len - 1] | 0x20) == 'l';
}

} // namespace

std::vector<KmlPosition> kml_coords(std::string_view text, size_t most)
{
    std::vector<KmlPosition> out;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && out.size() < most) {
        // Skip whitespace, then take the token up to the next whitespace.
        size_t next = i;
        if (is_space(next_code_point(text, next))) {
            i = next;
            continue;
        }
        const size_t start = i;
        while (i < n) {
            next = i;
            if (is_space(next_code_point(text, next)))
                break;
            i = next;
        }
        if (const auto p = position(text.substr(start, i - start)))
            out.push_back(*p);
    }
    return out;
}

std::vector<KmlPosition> kml_coords(QStringView text, size_t most)
{
    const QByteArray utf8 = text.toUtf8();
    return kml_coords(std::string_view(utf8.constData(), size_t(utf8.size())), most);
}

std::optional<KmlFeatures> parse_kml_document(QByteArray bytes, QString *error,
                                              const KmlReadLimits &limits)
{
    const qint64 budget = limits.max_document_bytes;
    // By size: room reserved beyond it is never written, and costs nothing.
    auto room = [&] { return std::max<qint64>(0, budget - qint64(bytes.size())); };
    if (!kml_text::make_valid_utf8(bytes, error, room(), budget))
        return std::nullopt;
    kml_text::strip_default_namespaces(bytes);
    kml_text::strip_element_prefixes(bytes);
    // Parsed as a fragment, the parser keeps what lies beside the root
    // element, which is checked below; in place it ends the buffer's last
    // piece of text one byte early, which is then this space.
    bytes.append(' ');

    // No DTD is read and no entity beyond the five of XML and character
    // references is expanded: pugixml knows none. The DOCTYPE is kept as a
    // node only to refuse a document that declares entities. An element's
    // text that comes first is kept in the element rather than in a node of
    // its own: a third less tree for a placemark.
    const unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                             pugi::parse_doctype | pugi::parse_fragment | pugi::parse_embed_pcdata;
    // The tree, 64 bytes a node, takes what the text leaves of the budget.
    const KmlParseArena arena{std::size_t(room())};
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(bytes.data(), size_t(bytes.size()), options, pugi::encoding_utf8);
    if (parsed.status == pugi::status_out_of_memory) {
        fail(error, kml_text::too_large_to_read(budget));
        return std::nullopt;
    }
    if (!parsed) {
        fail(error, QStringLiteral("XML invalid: %1 (linia %2).")
                        .arg(QString::fromUtf8(parsed.description()))
                        .arg(line_at(bytes, qsizetype(parsed.offset))));
        return std::nullopt;
    }
    if (const std::optional<QString> misplaced = misplaced_beside_root(doc, bytes)) {
        fail(error, *misplaced);
        return std::nullopt;
    }
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype && std::strstr(node.value(), "<!ENTITY")) {
            fail(error, QStringLiteral("XML invalid: documentul declară entități (<!ENTITY>) în "
                                       "DOCTYPE; VelaMira nu le citește."));
            return std::nullopt;
        }
    }
    KmlFeatures features;
    Walker walker(features, room() - qint64(arena.used()));
    walker.run(doc);
    if (walker.over_budget()) {
        fail(error, kml_text::too_large_to_read(budget));
        return std::nullopt;
    }
    return features;
}

std::optional<QByteArray> read_kmz_document(const QByteArray &archive, QString *error,
                                            const KmlReadLimits &limits)
{
    const qint64 declared = declared_entry_count(archive);
    if (declared > limits.max_entries) {
        fail(error, QStringLiteral("Arhiva KMZ are prea multe fișiere (%1; cel mult %2).")
                        .arg(declared)
                        .arg(limits.max_entries));
        return std::nullopt;
    }
    QString missing;
    const ZipApi *zip = zip_api(&missing);
    if (!zip) {
        fail(error, QStringLiteral("Arhiva KMZ nu poate fi citită: %1").arg(missing));
        return std::nullopt;
    }
    zip_error_t ze;
    zip->zip_error_init(&ze);
    zip_source_t *source =
        zip->zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &ze);
    zip_t *za = source ? zip->zip_open_from_source(source, ZIP_RDONLY, &ze) : nullptr;
    if (!za) {
        const QString why = zip_reason(&ze);
        zip->zip_error_fini(&ze);
        if (source)
            zip->zip_source_free(source);
        fail(error, QStringLiteral("Arhiva KMZ nu poate fi citită: %1").arg(why));
        return std::nullopt;
    }
    zip->zip_error_fini(&ze);
    // Closes the archive on every way out; it only reads, so nothing is lost.
    const std::unique_ptr<zip_t, void (*)(zip_t *)> guard(za, zip->zip_discard);

    const zip_int64_t count = zip->zip_get_num_entries(za, 0);
    if (count > limits.max_entries) {
        fail(error, QStringLiteral("Arhiva KMZ are prea multe fișiere (%1; cel mult %2).")
                        .arg(count)
                        .arg(limits.max_entries));
        return std::nullopt;
    }
    zip_int64_t chosen = -1;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip->zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!name)
            continue;
        if (std::strcmp(name, "doc.kml") == 0) {
            chosen = i;
            break;
        }
        if (chosen < 0 && ends_with_kml(name))
            chosen = i;
    }
    if (chosen < 0) {
        fail(error, QStringLiteral("KMZ fără fișier .kml înăuntru"));
        return std::nullopt;
    }
    const QString entry =
        QString::fromUtf8(zip->zip_get_name(za, zip_uint64_t(chosen), ZIP_FL_ENC_GUESS));
    zip_file_t *file = zip->zip_fopen_index(za, zip_uint64_t(chosen), 0);
    if (!file) {
        fail(
            error,
            QStringLiteral("„%1” din arhiva KMZ nu poate fi citit: %2").arg(entry, zip_reason(za)));
        return std::nullopt;
    }
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> file_guard(file, zip->zip_fclose);

    // The size the archive declares only sizes the first allocation; the
    // bytes are counted as they are inflated.
    zip_stat_t st;
    zip->zip_stat_init(&st);
    QByteArray text;
    constexpr qint64 chunk = qint64(1) << 20;
    // The archive is held while its document is inflated.
    const qint64 room_beside_archive = limits.max_document_bytes - qint64(archive.size());
    // With one chunk more, as for a plain file: the last read finds room. Up
    // to the bounds, so that a true size is reserved at once and the text is
    // never copied to grow; pages of a false one that stay unwritten cost
    // nothing.
    if (zip->zip_stat_index(za, zip_uint64_t(chosen), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        const qint64 most =
            std::max<qint64>(0, std::min(limits.max_text_bytes, room_beside_archive));
        text.reserve(qsizetype(std::min<zip_uint64_t>(st.size, zip_uint64_t(most)) + chunk));
        advise_huge_pages(text.data(), std::size_t(text.capacity()));
    }
    while (true) {
        const qint64 room = std::min(chunk, limits.max_text_bytes + 1 - qint64(text.size()));
        const qsizetype before = text.size();
        text.resize(before + qsizetype(room));
        const zip_int64_t n = zip->zip_fread(file, text.data() + before, zip_uint64_t(room));
        if (n < 0) {
            fail(error, QStringLiteral("„%1” din arhiva KMZ nu poate fi citit: %2")
                            .arg(entry, zip_reason(zip->zip_file_get_error(file))));
            return std::nullopt;
        }
        text.resize(before + qsizetype(n));
        if (qint64(text.size()) > limits.max_text_bytes) {
            fail(error, QStringLiteral("„%1” din arhiva KMZ depășește %2 MiB la dezarhivare, cât "
                                       "poate citi VelaMira.")
                            .arg(entry, mib(limits.max_text_bytes)));
            return std::nullopt;
        }
        if (qint64(text.size()) > room_beside_archive) {
            fail(error, kml_text::too_large_to_read(limits.max_document_bytes));
            return std::nullopt;
        }
        if (n == 0)
            break;
    }
    return text;
}

std::optional<KmlFeatures> parse_kml(QIODevice *device, bool kmz, QString *error,
                                     const KmlReadLimits &limits)
{
    const QString what = kmz ? QStringLiteral("Arhiva KMZ") : QStringLiteral("Fișierul KML");
    std::optional<QByteArray> bytes = read_device(device, limits.max_text_bytes, what, error);
    if (!bytes)
        return std::nullopt;
    if (kmz) {
        bytes = read_kmz_document(*bytes, error, limits);
        if (!bytes)
            return std::nullopt;
    }
    return parse_kml_document(std::move(*bytes), error, limits);
}

std::optional<KmlFeatures> _parse_kml_file(const QString &path, QString *error,
                                           const KmlReadLimits &limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("Nu pot citi fișierul „%1”: %2")
                        .arg(path, file_error_reason(path, FileAccess::read, file.errorString())));
        return std::nullopt;
    }
    const bool kmz = path.toLower().endsWith(QLatin1String(".kmz"));
    QString inner;
    std::optional<KmlFeatures> features = parse_kml(&file, kmz, &inner, limits);
    if (!features)
        fail(error, inner);
    return features;
}

} // namespace velamira
