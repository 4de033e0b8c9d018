#pragma once
// The group codes of every entity type and their order, written once. An
// encoder walks an entity through a sink: DxfDirectSink writes the pairs as
// they come, dxf_entity_writer.cpp records the fixed lines of one entity and
// fills in only the values of the entities of the same shape after it.
//
// What a sink is told, besides the group code:
//   fixed(v), fixed_int(v)  bytes that follow from the entity's type and the
//                           keys told so far;
//   key(v)                  a number the shape depends on, written nowhere;
//   key_text(v), key_int(v), key_real(v), key_handle(v)
//                           a value that belongs to the shape (layer, tag,
//                           the block that owns the entity);
//   value_*(v)              a value of this entity alone (handles, points).
// Every branch of an encoder depends on keys told before it.
#include "formats/dxf_document.h"

#include <string_view>

namespace velamira {

using DxfHandle = unsigned long long;

// The handles an entity takes: its own, and for a block reference with
// attributes one per attribute and one for the SEQEND.
inline DxfHandle dxf_entity_handles(const DxfEntity &entity)
{
    const auto *insert = std::get_if<DxfInsert>(&entity);
    return insert && !insert->attribs.empty() ? insert->attribs.size() + 2 : 1;
}

namespace dxf_encoding {

// What every entity has after its owner.
template <typename Sink> void layer_and_color(Sink &s, const QString &layer, int color)
{
    s.fixed(100, "AcDbEntity");
    s.key_text(8, layer);
    if (s.key(color) != DXF_BYLAYER) // absent means BYLAYER
        s.fixed_int(62, color);
}

// The head of an entity owned by the block (or layout) it is written in,
// which owns every entity written with it.
template <typename Sink>
void head(Sink &s, std::string_view type, DxfHandle handle, DxfHandle block, const QString &layer,
          int color)
{
    s.fixed(0, type);
    s.value_handle(5, handle);
    s.key_handle(330, block);
    layer_and_color(s, layer, color);
}

// The head of an entity owned by a block reference: its attributes and SEQEND.
template <typename Sink>
void owned_head(Sink &s, std::string_view type, DxfHandle handle, DxfHandle reference,
                const QString &layer, int color)
{
    s.fixed(0, type);
    s.value_handle(5, handle);
    s.value_handle(330, reference);
    layer_and_color(s, layer, color);
}

template <typename Sink> void point(Sink &s, int code, const DxfVec3 &p)
{
    s.value_real(code, p.x);
    s.value_real(code + 10, p.y);
    s.value_real(code + 20, p.z);
}

template <typename Sink> void encode(Sink &s, const DxfCircle &c, DxfHandle &next, DxfHandle owner)
{
    head(s, "CIRCLE", next++, owner, c.layer, c.color);
    s.fixed(100, "AcDbCircle");
    point(s, 10, c.center);
    s.value_real(40, c.radius);
}

template <typename Sink> void encode(Sink &s, const DxfLine &l, DxfHandle &next, DxfHandle owner)
{
    head(s, "LINE", next++, owner, l.layer, l.color);
    s.fixed(100, "AcDbLine");
    point(s, 10, l.start);
    point(s, 11, l.end);
}

template <typename Sink> void encode(Sink &s, const DxfAttdef &a, DxfHandle &next, DxfHandle owner)
{
    head(s, "ATTDEF", next++, owner, a.layer, a.color);
    s.fixed(100, "AcDbText");
    point(s, 10, a.insert);
    s.value_real(40, a.height);
    s.value_text(1, a.default_value);
    s.fixed(100, "AcDbAttributeDefinition");
    s.fixed_int(280, 0); // R2010 attribute version
    s.key_text(3, a.prompt);
    s.key_text(2, a.tag);
    s.key_int(70, a.flags);
}

template <typename Sink>
void encode(Sink &s, const DxfInsert &insert, DxfHandle &next, DxfHandle owner)
{
    const DxfHandle handle = next++;
    head(s, "INSERT", handle, owner, insert.layer, insert.color);
    s.fixed(100, "AcDbBlockReference");
    const auto attributes = std::size_t(s.key((long long)insert.attribs.size()));
    if (attributes > 0)
        s.fixed_int(66, 1); // attributes follow
    s.key_text(2, insert.block);
    point(s, 10, insert.insert);
    if (s.key(insert.scale.x != 1 || insert.scale.y != 1 || insert.scale.z != 1)) {
        s.value_real(41, insert.scale.x);
        s.value_real(42, insert.scale.y);
        s.value_real(43, insert.scale.z);
    }
    if (s.key(insert.rotation != 0))
        s.value_real(50, insert.rotation);
    if (attributes == 0)
        return;
    for (const DxfAttrib &a : insert.attribs) {
        // The reference owns its attributes.
        owned_head(s, "ATTRIB", next++, handle, a.layer, a.color);
        s.fixed(100, "AcDbText");
        point(s, 10, a.insert);
        s.key_real(40, a.height);
        s.value_text(1, a.value);
        s.fixed(100, "AcDbAttribute");
        s.fixed_int(280, 0);
        s.key_text(2, a.tag);
        s.key_int(70, a.flags);
    }
    owned_head(s, "SEQEND", next++, handle, insert.layer, DXF_BYLAYER);
}

template <typename Sink>
void encode(Sink &s, const DxfLwPolyline &p, DxfHandle &next, DxfHandle owner)
{
    head(s, "LWPOLYLINE", next++, owner, p.layer, p.color);
    s.fixed(100, "AcDbPolyline");
    s.value_int(90, (long long)p.vertices.size());
    s.key_int(70, p.closed ? 1 : 0);
    if (s.key(p.width != 0))
        s.value_real(43, p.width);
    s.value_vertices(10, p.vertices);
}

} // namespace dxf_encoding

// Writes `entity` through `sink`; the entity takes the handles from `next`
// on, which is moved past them.
template <typename Sink>
void encode_dxf_entity(Sink &sink, const DxfEntity &entity, DxfHandle &next, DxfHandle owner)
{
    std::visit([&](const auto &e) { dxf_encoding::encode(sink, e, next, owner); }, entity);
}

// A sink that writes every pair at once to a DxfBuffer or a DxfEmitter.
template <typename Out> class DxfDirectSink {
public:
    explicit DxfDirectSink(Out &out) : out_(out) {}

    void fixed(int code, std::string_view v) { out_.ascii(code, v); }
    void fixed_int(int code, long long v) { out_.integer(code, v); }
    long long key(long long v) { return v; }
    void key_text(int code, const QString &v) { out_.text(code, v); }
    void key_int(int code, long long v) { out_.integer(code, v); }
    void key_real(int code, double v) { out_.real(code, v); }
    void key_handle(int code, DxfHandle v) { out_.handle(code, v); }
    void value_handle(int code, DxfHandle v) { out_.handle(code, v); }
    void value_int(int code, long long v) { out_.integer(code, v); }
    void value_real(int code, double v) { out_.real(code, v); }
    void value_text(int code, const QString &v) { out_.text(code, v); }
    void value_vertices(int code, const std::vector<DxfVertex> &vertices)
    {
        for (const DxfVertex &v : vertices)
            out_.point2(code, v.x, v.y);
    }

private:
    Out &out_;
};

} // namespace velamira
