// Saving a DxfDocument: the sections HEADER, CLASSES, TABLES, BLOCKS, ENTITIES
// and OBJECTS of an R2010 file with the resources every drawing needs (line
// types, the Standard text and dimension styles, the ACAD application, two
// layouts with their dictionaries and the plot-style placeholder).
#include "formats/device_write.h"
#include "formats/dxf_document.h"
#include "formats/dxf_entities.h"
#include "formats/dxf_entity_writer.h"
#include "formats/ordered_chunks.h"

#include <QSet>

#include <array>
#include <atomic>
#include <cmath>

namespace velamira {

namespace {

using Handle = DxfHandle;

// Model-space entities checked and written per chunk: about 2 MB of point
// references.
constexpr std::size_t ENTITY_CHUNK = 2048;

constexpr const char *TABLE_NAMES[] = {"VPORT", "LTYPE", "LAYER",    "STYLE",       "VIEW",
                                       "UCS",   "APPID", "DIMSTYLE", "BLOCK_RECORD"};
enum TableIndex { VPORT, LTYPE, LAYER, STYLE, VIEW, UCS, APPID, DIMSTYLE, BLOCK_RECORD };

// Case-insensitive name lookup that avoids lower-casing in the common case
// where the name is spelt as it was defined.
class NameSet {
public:
    void add(const QString &name)
    {
        exact_.insert(name);
        folded_.insert(name.toLower());
    }
    bool contains(const QString &name) const
    {
        return exact_.contains(name) || folded_.contains(name.toLower());
    }

private:
    QSet<QString> exact_, folded_;
};

bool finite(double v)
{
    return std::isfinite(v);
}

bool finite(const DxfVec3 &p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Every number an entity writes, so that a drawing is refused before any byte
// of it reaches the file.
bool numbers_finite(const DxfCircle &c)
{
    return finite(c.center) && finite(c.radius);
}
bool numbers_finite(const DxfLine &l)
{
    return finite(l.start) && finite(l.end);
}
bool numbers_finite(const DxfAttdef &a)
{
    return finite(a.insert) && finite(a.height);
}
bool numbers_finite(const DxfInsert &insert)
{
    if (!finite(insert.insert) || !finite(insert.scale) || !finite(insert.rotation))
        return false;
    for (const DxfAttrib &a : insert.attribs)
        if (!finite(a.insert) || !finite(a.height))
            return false;
    return true;
}
bool numbers_finite(const DxfLwPolyline &p)
{
    for (const DxfVertex &v : p.vertices)
        if (!finite(v.x) || !finite(v.y))
            return false;
    return finite(p.width);
}

// The names a drawing defines, looked up without regard to letter case.
struct DrawingNames {
    NameSet layers, blocks;
};

// The names found last, so that entities naming the same strings (as the
// made ones do) skip the lookup. The copies keep those strings alive, so the
// same characters at the same address are the same name.
class NameMemo {
public:
    bool contains(const NameSet &set, const QString &name)
    {
        for (std::size_t i = 0; i < size_; ++i)
            if (found_[i].constData() == name.constData() && found_[i].size() == name.size())
                return true;
        if (!set.contains(name))
            return false;
        found_[size_ < found_.size() ? size_++ : 0] = name;
        return true;
    }

private:
    std::array<QString, 4> found_;
    std::size_t size_ = 0;
};

// What an entity must satisfy before the drawing is written; the message is
// for the user. One per thread.
class EntityCheck {
public:
    explicit EntityCheck(const DrawingNames &names) : names_(names) {}

    bool operator()(const DxfEntity &entity, QString *error)
    {
        return std::visit([&](const auto &e) { return check(e, numbers_finite(e), error); },
                          entity);
    }
    // The same for an entity like `entity` but for its numbers, which are
    // finite or not as `finite` tells.
    bool operator()(const DxfEntity &entity, bool finite, QString *error)
    {
        return std::visit([&](const auto &e) { return check(e, finite, error); }, entity);
    }

private:
    template <typename T> bool check(const T &e, bool finite, QString *error)
    {
        if (!check_base(e, error))
            return false;
        if (!finite)
            return bad_number(error);
        if constexpr (std::is_same_v<T, DxfCircle>) {
            if (!(e.radius > 0))
                return bad_size(error);
        } else if constexpr (std::is_same_v<T, DxfAttdef>) {
            if (!(e.height > 0))
                return bad_size(error);
        } else if constexpr (std::is_same_v<T, DxfInsert>) {
            if (!blocks_.contains(names_.blocks, e.block))
                return fail(error, QStringLiteral("Blocul „%1” nu există în desen.").arg(e.block));
            for (const DxfAttrib &a : e.attribs) {
                if (!check_base(a, error))
                    return false;
                if (!(a.height > 0))
                    return bad_size(error);
            }
        }
        return true;
    }

    bool check_base(const DxfEntityBase &e, QString *error)
    {
        if (!layers_.contains(names_.layers, e.layer))
            return fail(error, QStringLiteral("Stratul „%1” nu există în desen.").arg(e.layer));
        return true;
    }
    static bool bad_number(QString *error)
    {
        return fail(error, QStringLiteral("Desenul conține o coordonată sau o mărime care nu "
                                          "este un număr."));
    }
    static bool bad_size(QString *error)
    {
        return fail(error, QStringLiteral("Desenul conține un cerc sau un text cu mărimea zero "
                                          "sau negativă."));
    }

    const DrawingNames &names_;
    NameMemo layers_, blocks_;
};

// What the drawing must satisfy before it is written, apart from its
// model-space entities; fills `names` for checking those.
bool check_drawing(const DxfDocument &doc, DrawingNames &names, QString *error)
{
    const DxfViewport &view = doc.active_viewport;
    if (!finite(doc.header.extmin) || !finite(doc.header.extmax) || !finite(view.center_x) ||
        !finite(view.center_y) || !finite(view.height) || !finite(view.aspect))
        return fail(error, QStringLiteral("Încadrarea desenului conține o valoare care nu este "
                                          "un număr."));
    for (const DxfLayer &layer : doc.layers()) {
        if (layer.color < 1 || layer.color > 255)
            return fail(error, QStringLiteral("Culoarea stratului „%1” trebuie să fie între 1 "
                                              "și 255.")
                                   .arg(layer.name));
        names.layers.add(layer.name);
    }
    for (const DxfBlock &block : doc.blocks()) {
        if (!finite(block.base))
            return fail(error, QStringLiteral("Punctul de bază al blocului „%1” nu este un număr.")
                                   .arg(block.name));
        names.blocks.add(block.name);
    }
    EntityCheck check(names);
    for (const DxfBlock &block : doc.blocks())
        for (const DxfEntity &e : block.entities)
            if (!check(e, error))
                return false;
    return true;
}

// The model space: the document's entities, then those of its stream.
class ModelSpace {
public:
    explicit ModelSpace(const DxfDocument &doc) : doc_(doc) {}

    std::size_t size() const { return held() + stream().count; }
    std::size_t held() const { return doc_.modelspace.size(); }
    const DxfEntityStream &stream() const { return doc_.modelspace_stream; }
    // Whether the stream's entities are told by their kinds.
    bool surveyed() const { return bool(stream().numbers_finite); }
    // Entity i, made into `made` when it comes from the stream.
    const DxfEntity &at(std::size_t i, DxfEntity &made) const
    {
        if (i < held())
            return doc_.modelspace[i];
        stream().make(i - held(), made);
        return made;
    }
    // Of entity i (at least held(), of a surveyed stream) its kind and whether
    // its numbers are finite.
    std::size_t kind(std::size_t i) const { return stream().kind ? stream().kind(i - held()) : 0; }
    bool numbers_finite(std::size_t i) const { return stream().numbers_finite(i - held()); }

private:
    const DxfDocument &doc_;
};

// What the checks give for the entities of a stream's kind: the fault of an
// entity whose numbers are finite, and of one whose numbers are not (empty:
// none), and the handles it takes.
struct KindVerdict {
    QString fault_finite, fault_not_finite;
    Handle handles = 0;
};

std::vector<KindVerdict> judge_kinds(const DxfEntityStream &stream, const DrawingNames &names)
{
    std::vector<KindVerdict> verdicts;
    EntityCheck check(names);
    for (const DxfEntity &kind : stream.kinds) {
        KindVerdict v;
        check(kind, true, &v.fault_finite);
        check(kind, false, &v.fault_not_finite);
        v.handles = dxf_entity_handles(kind);
        verdicts.push_back(std::move(v));
    }
    return verdicts;
}

// Checks the model-space entities on every core and counts their handles:
// on success chunk_handles[c] is the number of handles the entities before
// chunk c take, and chunk_handles.back() that of them all. The first fault in
// the order of the entities is reported.
bool plan_model_space(const ModelSpace &model, const DrawingNames &names,
                      std::vector<Handle> &chunk_handles, QString *error)
{
    const std::size_t chunks = (model.size() + ENTITY_CHUNK - 1) / ENTITY_CHUNK;
    std::vector<Handle> handles(chunks);
    std::vector<QString> faults(chunks); // empty: none
    std::size_t taken = 0;
    bool ok = true;
    const std::vector<KindVerdict> kinds =
        model.surveyed() ? judge_kinds(model.stream(), names) : std::vector<KindVerdict>{};
    // The chunks' buffers stay empty: each chunk leaves its result in its slot.
    make_chunks_in_order(
        model.size(), ENTITY_CHUNK,
        [&](std::size_t begin, std::size_t end, DxfBuffer &) {
            EntityCheck check(names);
            DxfEntity made;
            Handle count = 0;
            QString &fault = faults[begin / ENTITY_CHUNK];
            std::size_t i = begin;
            for (; i < end && (i < model.held() || !model.surveyed()); ++i) {
                const DxfEntity &e = model.at(i, made);
                if (!check(e, &fault))
                    break;
                count += dxf_entity_handles(e);
            }
            for (; i < end && fault.isEmpty(); ++i) {
                const KindVerdict &kind = kinds[model.kind(i)];
                const QString &f =
                    model.numbers_finite(i) ? kind.fault_finite : kind.fault_not_finite;
                if (!f.isEmpty()) {
                    fault = f;
                    break;
                }
                count += kind.handles;
            }
            handles[begin / ENTITY_CHUNK] = count;
        },
        [&](const DxfBuffer &) {
            const QString &fault = faults[taken++];
            ok = fault.isEmpty() || fail(error, fault);
            return ok;
        });
    if (!ok)
        return false;
    chunk_handles.assign(chunks + 1, 0);
    for (std::size_t c = 0; c < chunks; ++c)
        chunk_handles[c + 1] = chunk_handles[c] + handles[c];
    return true;
}

class Writer {
public:
    Writer(const DxfDocument &doc, const ModelSpace &model,
           const std::vector<Handle> &chunk_handles, DxfEmitter &out)
        : doc_(doc), model_(model), chunk_handles_(chunk_handles), out_(out)
    {
        // Handles that are pointed at before their record is written.
        for (Handle &h : table_)
            h = next();
        root_ = next();
        groups_ = next();
        layouts_ = next();
        layout_model_ = next();
        layout_paper_ = next();
        plot_styles_ = next();
        placeholder_ = next();
        record_model_ = next();
        record_paper_ = next();
        for (std::size_t i = 0; i < doc.blocks().size(); ++i)
            block_records_.push_back(next());
        seed_ = next_ + handles_to_come();
    }

    // Whether an entity of the stream did not have its kind's shape; the
    // writing then stopped.
    bool stream_broken() const { return stream_broken_; }

    // The whole file; false when the handles did not come out as counted,
    // which would leave $HANDSEED too low, or when a model-space entity held
    // a number that is not finite.
    bool write()
    {
        header();
        classes();
        tables();
        blocks();
        entities();
        objects();
        out_.ascii(0, "EOF");
        return next_ == seed_ && entities_finite_;
    }

private:
    Handle next() { return next_++; }

    // Handles that the records after the fixed ones take, in writing order:
    // table records, BLOCK and ENDBLK of every block, entities, and the
    // ATTRIBs and SEQEND of each reference with attributes.
    Handle handles_to_come() const
    {
        Handle count = 1 + 3 + doc_.layers().size() + 1 + 1 + 1; // VPORT..DIMSTYLE
        count += 2 * (2 + doc_.blocks().size());
        for (const DxfBlock &block : doc_.blocks())
            for (const DxfEntity &e : block.entities)
                count += dxf_entity_handles(e);
        return count + chunk_handles_.back();
    }

    void header()
    {
        begin_section("HEADER");
        out_.ascii(9, "$ACADVER");
        out_.ascii(1, "AC1024");
        out_.ascii(9, "$DWGCODEPAGE");
        out_.ascii(3, "ANSI_1252");
        out_.ascii(9, "$INSBASE");
        out_.point(10, {});
        out_.ascii(9, "$EXTMIN");
        out_.point(10, doc_.header.extmin);
        out_.ascii(9, "$EXTMAX");
        out_.point(10, doc_.header.extmax);
        out_.ascii(9, "$INSUNITS");
        out_.integer(70, doc_.header.insunits);
        out_.ascii(9, "$MEASUREMENT");
        out_.integer(70, 1); // metric
        out_.ascii(9, "$ATTMODE");
        out_.integer(70, 1); // invisible attributes stay hidden
        out_.ascii(9, "$HANDSEED");
        out_.handle(5, seed_);
        end_section();
    }

    void begin_section(const char *name)
    {
        out_.ascii(0, "SECTION");
        out_.ascii(2, name);
    }
    void end_section() { out_.ascii(0, "ENDSEC"); }

    void classes()
    {
        begin_section("CLASSES");
        const char *classes[][2] = {{"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault"},
                                    {"ACDBPLACEHOLDER", "AcDbPlaceHolder"},
                                    {"LAYOUT", "AcDbLayout"}};
        for (const auto &c : classes) {
            out_.ascii(0, "CLASS");
            out_.ascii(1, c[0]);
            out_.ascii(2, c[1]);
            out_.ascii(3, "ObjectDBX Classes");
            out_.integer(90, 0);
            out_.integer(91, 0);
            out_.integer(280, 0);
            out_.integer(281, 0);
        }
        end_section();
    }

    void table_head(TableIndex t, int count)
    {
        out_.ascii(0, "TABLE");
        out_.ascii(2, TABLE_NAMES[t]);
        out_.handle(5, table_[t]);
        out_.handle(330, 0);
        out_.ascii(100, "AcDbSymbolTable");
        out_.integer(70, count);
        if (t == DIMSTYLE)
            out_.ascii(100, "AcDbDimStyleTable");
    }

    // 0 TYPE, handle, owner and subclass markers of a table record, up to its name.
    void record_head(TableIndex t, const char *subclass, Handle h)
    {
        out_.ascii(0, TABLE_NAMES[t]);
        out_.handle(t == DIMSTYLE ? 105 : 5, h);
        out_.handle(330, table_[t]);
        out_.ascii(100, "AcDbSymbolTableRecord");
        out_.ascii(100, subclass);
    }

    void tables()
    {
        begin_section("TABLES");
        vport();
        ltypes();
        layers();
        style();
        table_head(VIEW, 0);
        out_.ascii(0, "ENDTAB");
        table_head(UCS, 0);
        out_.ascii(0, "ENDTAB");
        table_head(APPID, 1);
        record_head(APPID, "AcDbRegAppTableRecord", next());
        out_.ascii(2, "ACAD");
        out_.integer(70, 0);
        out_.ascii(0, "ENDTAB");
        dimstyle();
        block_records();
        end_section();
    }

    void vport()
    {
        const DxfViewport &v = doc_.active_viewport;
        table_head(VPORT, 1);
        record_head(VPORT, "AcDbViewportTableRecord", next());
        out_.ascii(2, "*Active");
        out_.integer(70, 0);
        out_.point2(10, 0, 0);                   // lower-left corner of the window
        out_.point2(11, 1, 1);                   // upper-right corner
        out_.point2(12, v.center_x, v.center_y); // view centre
        out_.point2(13, 0, 0);                   // snap base
        out_.point2(14, 1, 1);                   // snap spacing
        out_.point2(15, 1, 1);                   // grid spacing
        out_.point(16, {0, 0, 1});               // view direction: plan view
        out_.point(17, {0, 0, 0});               // view target
        out_.real(40, v.height);
        out_.real(41, v.aspect);
        out_.real(42, 50); // lens length
        out_.real(43, 0);  // front clipping
        out_.real(44, 0);  // back clipping
        out_.real(50, 0);  // snap rotation
        out_.real(51, 0);  // view twist
        out_.integer(71, 0);
        out_.integer(72, 1000); // circle zoom percent
        out_.integer(73, 1);
        out_.integer(74, 3); // UCS icon
        for (int code = 75; code <= 78; ++code)
            out_.integer(code, 0);
        out_.integer(281, 0);
        out_.integer(65, 1);
        out_.point(110, {0, 0, 0}); // UCS origin
        out_.point(111, {1, 0, 0}); // UCS X axis
        out_.point(112, {0, 1, 0}); // UCS Y axis
        out_.integer(79, 0);
        out_.real(146, 0);
        out_.ascii(0, "ENDTAB");
    }

    void ltypes()
    {
        const char *types[][2] = {{"ByBlock", ""}, {"ByLayer", ""}, {"Continuous", "Solid line"}};
        table_head(LTYPE, 3);
        for (const auto &t : types) {
            record_head(LTYPE, "AcDbLinetypeTableRecord", next());
            out_.ascii(2, t[0]);
            out_.integer(70, 0);
            out_.ascii(3, t[1]);
            out_.integer(72, 65); // alignment 'A'
            out_.integer(73, 0);  // no dashes
            out_.real(40, 0);
        }
        out_.ascii(0, "ENDTAB");
    }

    void layers()
    {
        table_head(LAYER, int(doc_.layers().size()));
        for (const DxfLayer &layer : doc_.layers()) {
            record_head(LAYER, "AcDbLayerTableRecord", next());
            out_.text(2, layer.name);
            out_.integer(70, 0);
            out_.integer(62, layer.color);
            out_.ascii(6, "Continuous");
            out_.integer(370, -3);          // line weight: default
            out_.handle(390, placeholder_); // plot style, which AutoCAD requires
        }
        out_.ascii(0, "ENDTAB");
    }

    void style()
    {
        table_head(STYLE, 1);
        record_head(STYLE, "AcDbTextStyleTableRecord", next());
        out_.ascii(2, "Standard");
        out_.integer(70, 0);
        out_.real(40, 0); // height not fixed
        out_.real(41, 1); // width factor
        out_.real(50, 0); // oblique angle
        out_.integer(71, 0);
        out_.real(42, 2.5); // last height used
        out_.ascii(3, "txt");
        out_.ascii(4, "");
        out_.ascii(0, "ENDTAB");
    }

    void dimstyle()
    {
        table_head(DIMSTYLE, 1);
        record_head(DIMSTYLE, "AcDbDimStyleTableRecord", next());
        out_.ascii(2, "Standard");
        out_.integer(70, 0);
        out_.ascii(0, "ENDTAB");
    }

    void block_record(Handle h, const QString &name, Handle layout)
    {
        record_head(BLOCK_RECORD, "AcDbBlockTableRecord", h);
        out_.text(2, name);
        out_.handle(340, layout);
        out_.integer(70, 0);  // insertion units: unitless
        out_.integer(280, 1); // explodable
        out_.integer(281, 0); // non-uniform scaling allowed
    }

    void block_records()
    {
        table_head(BLOCK_RECORD, int(2 + doc_.blocks().size()));
        block_record(record_model_, QStringLiteral("*Model_Space"), layout_model_);
        block_record(record_paper_, QStringLiteral("*Paper_Space"), layout_paper_);
        for (std::size_t i = 0; i < doc_.blocks().size(); ++i)
            block_record(block_records_[i], doc_.blocks()[i].name, 0);
        out_.ascii(0, "ENDTAB");
    }

    void block(const QString &name, const DxfVec3 &base, const std::vector<DxfEntity> &entities,
               Handle record)
    {
        bool has_attdefs = false;
        for (const DxfEntity &e : entities)
            has_attdefs = has_attdefs || std::holds_alternative<DxfAttdef>(e);
        out_.ascii(0, "BLOCK");
        out_.handle(5, next());
        out_.handle(330, record);
        out_.ascii(100, "AcDbEntity");
        out_.ascii(8, "0");
        out_.ascii(100, "AcDbBlockBegin");
        out_.text(2, name);
        out_.integer(70, has_attdefs ? 2 : 0);
        out_.point(10, base);
        out_.text(3, name);
        out_.ascii(1, ""); // no external reference
        DxfDirectSink<DxfEmitter> sink(out_);
        for (const DxfEntity &e : entities)
            encode_dxf_entity(sink, e, next_, record);
        out_.ascii(0, "ENDBLK");
        out_.handle(5, next());
        out_.handle(330, record);
        out_.ascii(100, "AcDbEntity");
        out_.ascii(8, "0");
        out_.ascii(100, "AcDbBlockEnd");
    }

    void blocks()
    {
        begin_section("BLOCKS");
        block(QStringLiteral("*Model_Space"), {}, {}, record_model_);
        block(QStringLiteral("*Paper_Space"), {}, {}, record_paper_);
        for (std::size_t i = 0; i < doc_.blocks().size(); ++i) {
            const DxfBlock &b = doc_.blocks()[i];
            block(b.name, b.base, b.entities, block_records_[i]);
        }
        end_section();
    }

    // Formatted in chunks on every core while earlier chunks are written.
    void entities()
    {
        begin_section("ENTITIES");
        const Handle first = next_;
        next_ += chunk_handles_.back();
        make_chunks_in_order(
            model_.size(), ENTITY_CHUNK,
            [&](std::size_t begin, std::size_t end, DxfBuffer &buffer) {
                DxfEntityWriter writer;
                if (model_.surveyed())
                    writer.expect_kinds(model_.stream().kinds, record_model_);
                DxfEntity made;
                Handle handle = first + chunk_handles_[begin / ENTITY_CHUNK];
                for (std::size_t i = begin; i < end; ++i) {
                    const DxfEntity &e = model_.at(i, made);
                    if (i < model_.held() || !model_.surveyed()) {
                        writer.write(buffer, e, handle, record_model_);
                    } else if (!writer.write_kind(buffer, model_.kind(i), e, handle,
                                                  record_model_)) {
                        stream_broken_ = true;
                        return;
                    }
                    handle += dxf_entity_handles(e);
                }
            },
            [&](const DxfBuffer &buffer) {
                entities_finite_ = entities_finite_ && buffer.all_finite();
                out_.append(buffer.view());
                return out_.writing() && !stream_broken_;
            });
        end_section();
    }

    void dictionary_head(const char *type, Handle h, Handle owner)
    {
        out_.ascii(0, type);
        out_.handle(5, h);
        out_.handle(330, owner);
        out_.ascii(100, "AcDbDictionary");
        out_.integer(281, 1); // duplicate keys: keep the existing entry
    }

    void entry(const char *key, Handle target)
    {
        out_.ascii(3, key);
        out_.handle(350, target);
    }

    void layout(Handle h, const char *name, bool model, Handle record)
    {
        out_.ascii(0, "LAYOUT");
        out_.handle(5, h);
        out_.handle(330, layouts_);
        out_.ascii(100, "AcDbPlotSettings");
        out_.ascii(1, "");
        out_.ascii(2, "none_device");
        out_.ascii(4, "ISO_A3_(420.00_x_297.00_MM)");
        out_.ascii(6, "");
        out_.real(40, 7.5); // paper margins
        out_.real(41, 20);
        out_.real(42, 7.5);
        out_.real(43, 20);
        out_.real(44, 420); // paper size
        out_.real(45, 297);
        for (int code = 46; code <= 49; ++code)
            out_.real(code, 0);
        out_.real(140, 0);
        out_.real(141, 0);
        out_.real(142, 1); // plot scale 1:1
        out_.real(143, 1);
        out_.integer(70, model ? 1024 : 0);
        out_.integer(72, 1);
        out_.integer(73, 1);
        out_.integer(74, 5);
        out_.ascii(7, "");
        out_.integer(75, 16);
        out_.integer(76, 0);
        out_.integer(77, 2);
        out_.integer(78, 300);
        out_.real(147, 1);
        out_.real(148, 0);
        out_.real(149, 0);
        out_.ascii(100, "AcDbLayout");
        out_.ascii(1, name);
        out_.integer(70, 1);
        out_.integer(71, model ? 0 : 1); // tab order
        out_.point2(10, 0, 0);           // limits
        out_.point2(11, 420, 297);
        out_.point(12, {0, 0, 0});          // insertion base
        out_.point(14, {1e20, 1e20, 1e20}); // extents: none yet
        out_.point(15, {-1e20, -1e20, -1e20});
        out_.real(146, 0);
        out_.point(13, {0, 0, 0}); // UCS origin
        out_.point(16, {1, 0, 0});
        out_.point(17, {0, 1, 0});
        out_.integer(76, 1);
        out_.handle(330, record);
    }

    void objects()
    {
        begin_section("OBJECTS");
        dictionary_head("DICTIONARY", root_, 0);
        entry("ACAD_GROUP", groups_);
        entry("ACAD_LAYOUT", layouts_);
        entry("ACAD_PLOTSTYLENAME", plot_styles_);
        dictionary_head("DICTIONARY", groups_, root_);
        dictionary_head("ACDBDICTIONARYWDFLT", plot_styles_, root_);
        entry("Normal", placeholder_);
        out_.ascii(100, "AcDbDictionaryWithDefault");
        out_.handle(340, placeholder_);
        out_.ascii(0, "ACDBPLACEHOLDER");
        out_.handle(5, placeholder_);
        out_.handle(330, plot_styles_);
        dictionary_head("DICTIONARY", layouts_, root_);
        entry("Model", layout_model_);
        entry("Layout1", layout_paper_);
        layout(layout_model_, "Model", true, record_model_);
        layout(layout_paper_, "Layout1", false, record_paper_);
        end_section();
    }

    const DxfDocument &doc_;
    const ModelSpace &model_;
    const std::vector<Handle> &chunk_handles_;
    DxfEmitter &out_;
    Handle next_ = 1;
    Handle seed_ = 0; // $HANDSEED: the first handle not used
    Handle table_[9] = {};
    Handle root_ = 0, groups_ = 0, layouts_ = 0, layout_model_ = 0, layout_paper_ = 0;
    Handle plot_styles_ = 0, placeholder_ = 0, record_model_ = 0, record_paper_ = 0;
    std::vector<Handle> block_records_;
    bool entities_finite_ = true;
    std::atomic<bool> stream_broken_{false};
};

} // namespace

bool DxfDocument::save(QIODevice *device, QString *error) const
{
    DrawingNames names;
    const ModelSpace model(*this);
    std::vector<Handle> chunk_handles;
    if (!check_drawing(*this, names, error) ||
        !plan_model_space(model, names, chunk_handles, error))
        return false;
    DxfEmitter out(device);
    Writer writer(*this, model, chunk_handles, out);
    const bool counted = writer.write();
    if (writer.stream_broken())
        return fail(error, QStringLiteral("Desenul DXF nu a fost scris: un element al desenului "
                                          "nu are forma celorlalte de felul lui."));
    if (!out.finish(error) || !finish_device(device, error))
        return false;
    if (!counted || !out.all_finite())
        return fail(error, QStringLiteral("Desenul DXF nu a fost scris corect."));
    return true;
}

bool DxfDocument::save(const QString &path, QString *error) const
{
    return write_to_path(
        path, [this](QIODevice *device, QString *inner) { return save(device, inner); }, error);
}

} // namespace velamira
