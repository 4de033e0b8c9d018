#include "formats/dxf_punct_text.h"

#include "formats/dxf_points.h"
#include "points/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace velamira {

namespace {

std::string bytes(const DxfBuffer &buffer)
{
    return std::string(buffer.view());
}

// Layer and colour of an entity, as the document writer puts them after the
// owner: 100 AcDbEntity, 8 layer, 62 colour unless BYLAYER.
void entity_base(DxfBuffer &out, const QString &layer, int color)
{
    out.ascii(100, "AcDbEntity");
    out.text(8, layer);
    if (color != DXF_BYLAYER)
        out.integer(62, color);
}

// The text of the last real written for one axis, reused while the value
// repeats (the attributes share their X offset, and Z + 0 is Z).
struct RealMemo {
    double value = 0;
    char text[40];
    std::size_t size = 0;
};

void real(DxfBuffer &out, int code, std::string_view code_line, double value, RealMemo &memo)
{
    if (!std::isfinite(value)) {
        out.real(code, value); // written as 0 and remembered by the buffer
        return;
    }
    if (memo.size == 0 || std::memcmp(&value, &memo.value, sizeof value) != 0) {
        memo.value = value;
        memo.size = std::size_t(dxf_real_line(memo.text, value) - memo.text);
    }
    char *p = out.room(code_line.size() + memo.size);
    std::memcpy(p, code_line.data(), code_line.size());
    std::memcpy(p + code_line.size(), memo.text, memo.size);
    out.advance_to(p + code_line.size() + memo.size);
}

struct Memos {
    RealMemo x, y, z;
};

void point(DxfBuffer &out, const DxfVec3 &p, Memos &memos)
{
    real(out, 10, " 10\n", p.x, memos.x);
    real(out, 20, " 20\n", p.y, memos.y);
    real(out, 30, " 30\n", p.z, memos.z);
}

void head(DxfBuffer &out, std::string_view type_pair, unsigned long long handle,
          unsigned long long owner)
{
    out.raw(type_pair);
    out.handle(5, handle);
    out.handle(330, owner);
}

// COTA: the height with 2 decimals, the text fixed() gives.
void height_text(DxfBuffer &out, double z)
{
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, z, std::chars_format::fixed, 2);
    if (ec == std::errc())
        out.ascii(1, std::string_view(text, std::size_t(end - text)));
    else
        out.text(1, fixed(z, 2)); // heights beyond about 1e60
}

} // namespace

PunctReferenceText::PunctReferenceText(const DxfBlock &punct)
{
    DxfBuffer b;
    entity_base(b, POINTS_LAYER, DXF_BYLAYER);
    b.ascii(100, "AcDbBlockReference");
    bool has_attdefs = false;
    for (const DxfEntity &entity : punct.entities)
        has_attdefs = has_attdefs || std::holds_alternative<DxfAttdef>(entity);
    if (has_attdefs)
        b.integer(66, 1); // attributes follow
    b.text(2, punct.name);
    insert_body_ = bytes(b);

    for (const DxfEntity &entity : punct.entities) {
        const auto *def = std::get_if<DxfAttdef>(&entity);
        if (!def)
            continue;
        Attribute a;
        a.offset = def->insert;
        if (def->tag == QLatin1String("DENPCT"))
            a.value = Value::Name;
        else if (def->tag == QLatin1String("COTA"))
            a.value = Value::Height;
        else if (def->tag == QLatin1String("COD"))
            a.value = Value::Code;
        else
            a.value = Value::Default;
        a.fixed_value = def->default_value;
        b.clear();
        entity_base(b, def->layer, def->color);
        b.ascii(100, "AcDbText");
        a.head = bytes(b);
        b.clear();
        b.real(40, def->height);
        a.height = bytes(b);
        b.clear();
        b.ascii(100, "AcDbAttribute");
        b.integer(280, 0);
        b.text(2, def->tag);
        b.integer(70, def->flags);
        a.tail = bytes(b);
        attributes_.push_back(std::move(a));
    }

    b.clear();
    entity_base(b, POINTS_LAYER, DXF_BYLAYER);
    seqend_body_ = bytes(b);
}

unsigned PunctReferenceText::handles() const
{
    return attributes_.empty() ? 1 : unsigned(attributes_.size()) + 2;
}

bool PunctReferenceText::numbers_finite(const DxfVec3 &at) const
{
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z))
        return false;
    for (const Attribute &a : attributes_) {
        if (!std::isfinite(at.x + a.offset.x) || !std::isfinite(at.y + a.offset.y) ||
            !std::isfinite(at.z + a.offset.z))
            return false;
    }
    return true;
}

void PunctReferenceText::write(DxfBuffer &out, unsigned long long handle, unsigned long long owner,
                               QStringView name, const DxfVec3 &at, QStringView code) const
{
    Memos memos;
    head(out, "  0\nINSERT\n", handle, owner);
    out.raw(insert_body_);
    point(out, at, memos);
    if (attributes_.empty())
        return;
    unsigned long long next = handle;
    for (const Attribute &a : attributes_) {
        head(out, "  0\nATTRIB\n", ++next, handle); // the reference owns its attributes
        out.raw(a.head);
        // Unscaled and unrotated: the definition's offset moved to the point.
        point(out, {at.x + a.offset.x, at.y + a.offset.y, at.z + a.offset.z}, memos);
        out.raw(a.height);
        switch (a.value) {
        case Value::Name: out.text(1, name); break;
        case Value::Height: height_text(out, at.z); break;
        case Value::Code: out.text(1, code); break;
        case Value::Default: out.text(1, a.fixed_value); break;
        }
        out.raw(a.tail);
    }
    head(out, "  0\nSEQEND\n", ++next, handle);
    out.raw(seqend_body_);
}

} // namespace velamira
