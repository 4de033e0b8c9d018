/*
 * Writes marker block references straight as DXF text, without building an entity for each. The
 * constructor renders what is the same for all references of one block into text pieces, cut where
 * a handle, a coordinate or a value goes, and adds up an upper bound of the bytes one reference
 * takes. write then reserves that bound once and copies pieces and values in turn. A change to the
 * pieces or their order therefore has to be made in both places, and in the bound.
 */
#include "formats/dxf_punct_text.h"

#include "formats/dxf_points.h"
#include "points/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace velamira {

namespace {

// Upper bounds for one written line, newline included: a 64-bit handle has at most 16 hexadecimal
// digits, hence 17.
constexpr std::size_t REAL_ROOM = 32;
constexpr std::size_t HANDLE_ROOM = 17;
constexpr std::size_t TEXT_ROOM = DXF_MAX_TEXT_BYTES + 1;

// Layer and colour of an entity, as the document writer puts them after the
// owner: 100 AcDbEntity, 8 layer, 62 colour unless BYLAYER.
void entity_base(DxfBuffer &out, const QString &layer, int color)
{
    out.ascii(100, "AcDbEntity");
    out.text(8, layer);
    if (color != DXF_BYLAYER)
        out.integer(62, color);
}

char *put(char *out, std::string_view bytes)
{
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

// The text of the last real written for one axis, reused while the value
// repeats (the attributes share their X offset, and Z + 0 is Z). It points
// into the reference being written, whose room is reserved whole.
struct RealMemo {
    double value = 0;
    const char *text = nullptr;
    std::size_t size = 0;
};

char *real(char *out, double value, RealMemo &memo, DxfBuffer &buffer)
{
    if (!std::isfinite(value)) {
        buffer.mark_not_finite(); // written as 0, as DxfBuffer::real does
        value = 0;
    }
    // Bits are compared, not values: 0.0 == -0.0 holds, yet their texts may differ.
    if (memo.text && std::memcmp(&value, &memo.value, sizeof value) == 0) {
        std::memcpy(out, memo.text, memo.size);
        return out + memo.size;
    }
    char *const end = dxf_real_line(out, value);
    memo = {value, out, std::size_t(end - out)};
    return end;
}

// COTA: the height with 2 decimals, the text fixed() gives.
char *height_text(char *out, double z)
{
    // 123.456 becomes 123.46. to_chars stops at 64 bytes, and the fallback then writes over
    // whatever it left.
    const auto [end, ec] = std::to_chars(out, out + 64, z, std::chars_format::fixed, 2);
    if (ec != std::errc())
        return dxf_text_line(out, fixed(z, 2)); // heights beyond about 1e60
    *end = '\n';
    return end + 1;
}

std::string handle_line(unsigned long long handle)
{
    char text[HANDLE_ROOM];
    return std::string(text, dxf_handle_line(text, handle));
}

} // namespace

PunctReferenceText::PunctReferenceText(const DxfBlock &punct, unsigned long long owner)
{
    const std::string owned_by = "330\n" + handle_line(owner);
    DxfBuffer b;
    entity_base(b, POINTS_LAYER, DXF_BYLAYER);
    b.ascii(100, "AcDbBlockReference");
    // Group 66 stands before the block name in the fixed text, so the definitions are looked for
    // ahead of the loop that renders them.
    bool has_attdefs = false;
    for (const DxfEntity &entity : punct.entities)
        has_attdefs = has_attdefs || std::holds_alternative<DxfAttdef>(entity);
    if (has_attdefs)
        b.integer(66, 1); // attributes follow
    b.text(2, punct.name);
    to_x_ = owned_by + std::string(b.view()) + " 10\n";
    // The 4 is a group code line such as " 20" with its newline. The opening INSERT lines, 15
    // bytes, are covered by the 32 added at the end.
    max_bytes_ = to_x_.size() + HANDLE_ROOM + 3 * (4 + REAL_ROOM);

    constexpr std::string_view next_attrib = "  0\nATTRIB\n  5\n";
    constexpr std::string_view seqend = "  0\nSEQEND\n  5\n";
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
        a.to_x = std::string(b.view()) + " 10\n";
        b.clear();
        b.real(40, def->height);
        a.to_value = std::string(b.view()) + "  1\n";
        b.clear();
        b.ascii(100, "AcDbAttribute");
        b.integer(280, 0);
        b.text(2, def->tag);
        b.integer(70, def->flags);
        // Each attribute's tail already opens the next ATTRIB up to its handle, so write needs no
        // test for the last one.
        a.to_next = std::string(b.view()) + std::string(next_attrib);
        max_bytes_ += 2 * HANDLE_ROOM + 4 + a.to_x.size() + 3 * (4 + REAL_ROOM) +
                      a.to_value.size() + TEXT_ROOM + a.to_next.size();
        attributes_.push_back(std::move(a));
    }
    // The last tail has to open SEQEND instead. Both openings are 15 bytes long, so max_bytes_
    // still holds. Without attributes after_z_ stays empty.
    if (!attributes_.empty()) {
        after_z_ = std::string(next_attrib);
        std::string &last = attributes_.back().to_next;
        last.replace(last.size() - next_attrib.size(), next_attrib.size(), seqend);
    }

    b.clear();
    entity_base(b, POINTS_LAYER, DXF_BYLAYER);
    to_end_ = std::string(b.view());
    max_bytes_ += after_z_.size() + 2 * HANDLE_ROOM + 4 + to_end_.size() + 32;
}

// Lets a caller test a position beforehand, since write puts 0 for a number that is not finite and
// only marks the buffer.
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

// Uses consecutive handles: with handle 100 and three attributes, 101 to 103 go to the attributes
// and 104 to SEQEND, so the caller must keep those free; without attributes only 100 is used.
// `owner` and the memos point into the reserved room, so nothing may make `out` grow before
// advance_to.
void PunctReferenceText::write(DxfBuffer &out, unsigned long long handle, QStringView name,
                               const DxfVec3 &at, QStringView code) const
{
    char *p = out.room(max_bytes_);
    RealMemo mx, my, mz;
    p = put(p, "  0\nINSERT\n  5\n");
    char *const own = p; // the reference's handle line, the owner of what follows
    p = dxf_handle_line(p, handle);
    const std::string_view owner(own, std::size_t(p - own));
    p = put(p, to_x_);
    p = real(p, at.x, mx, out);
    p = put(p, " 20\n");
    p = real(p, at.y, my, out);
    p = put(p, " 30\n");
    p = real(p, at.z, mz, out);
    // No group 66 was written in this case, so the reference ends here without SEQEND.
    if (attributes_.empty()) {
        out.advance_to(p);
        return;
    }
    p = put(p, after_z_);
    unsigned long long next = handle;
    for (const Attribute &a : attributes_) {
        p = dxf_handle_line(p, ++next);
        p = put(p, "330\n"); // the reference owns its attributes
        p = put(p, owner);
        p = put(p, a.to_x);
        // Unscaled and unrotated: the definition's offset moved to the point.
        p = real(p, at.x + a.offset.x, mx, out);
        p = put(p, " 20\n");
        p = real(p, at.y + a.offset.y, my, out);
        p = put(p, " 30\n");
        p = real(p, at.z + a.offset.z, mz, out);
        p = put(p, a.to_value);
        switch (a.value) {
        case Value::Name: p = dxf_text_line(p, name); break;
        case Value::Height: p = height_text(p, at.z); break;
        case Value::Code: p = dxf_text_line(p, code); break;
        case Value::Default: p = dxf_text_line(p, a.fixed_value); break;
        }
        p = put(p, a.to_next);
    }
    p = dxf_handle_line(p, ++next);
    p = put(p, "330\n");
    p = put(p, owner);
    p = put(p, to_end_);
    // The room was an upper bound; this sets the end to the bytes really written.
    out.advance_to(p);
}

} // namespace velamira
