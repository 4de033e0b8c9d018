#pragma once
// A DXF R2010 (AC1024) drawing as typed data: header variables, layers, blocks,
// model-space entities and the active viewport. Saving builds every table,
// block record, dictionary and layout and hands out every handle and owner
// itself; callers never see a handle. Entity fields name their group codes.
#include "formats/dxf_emitter.h"

#include <QIODevice>
#include <QString>
#include <deque>
#include <functional>
#include <variant>
#include <vector>

namespace velamira {

constexpr int DXF_BYBLOCK = 0;   // colour taken from the block reference
constexpr int DXF_BYLAYER = 256; // colour taken from the layer

constexpr int DXF_ATTRIB_INVISIBLE = 1; // attribute flag (70)

// Fields every entity has.
struct DxfEntityBase {
    QString layer = QStringLiteral("0"); // 8, must name a layer of the drawing
    int color = DXF_BYLAYER;             // 62: ACI 1..255, DXF_BYLAYER or DXF_BYBLOCK
};

struct DxfCircle : DxfEntityBase {
    DxfVec3 center;    // 10/20/30
    double radius = 1; // 40, > 0
};

struct DxfLine : DxfEntityBase {
    DxfVec3 start; // 10/20/30
    DxfVec3 end;   // 11/21/31
};

// Attribute definition, inside a block.
struct DxfAttdef : DxfEntityBase {
    DxfVec3 insert;        // 10/20/30, relative to the block's base point
    double height = 1;     // 40, text height, > 0
    QString default_value; // 1, may be empty
    QString prompt;        // 3
    QString tag;           // 2
    int flags = 0;         // 70: DXF_ATTRIB_INVISIBLE, 2 constant, 4 verify, 8 preset
};

// Attribute of a block reference.
struct DxfAttrib : DxfEntityBase {
    DxfVec3 insert;    // 10/20/30, in the coordinates of the reference's space
    double height = 1; // 40, > 0
    QString value;     // 1, may be empty
    QString tag;       // 2
    int flags = 0;     // 70: DXF_ATTRIB_INVISIBLE
};

// Block reference. With attributes it is written as INSERT (66 1), one
// ATTRIB per attribute, SEQEND.
struct DxfInsert : DxfEntityBase {
    QString block;          // 2, must name a block of the drawing
    DxfVec3 insert;         // 10/20/30
    DxfVec3 scale{1, 1, 1}; // 41/42/43
    double rotation = 0;    // 50, degrees
    std::vector<DxfAttrib> attribs;
};

struct DxfVertex {
    double x = 0; // 10
    double y = 0; // 20
};

// Light-weight polyline in the XY plane.
struct DxfLwPolyline : DxfEntityBase {
    std::vector<DxfVertex> vertices; // 90 count, then 10/20 per vertex
    bool closed = false;             // 70 bit 1; the first vertex is not repeated for it
    double width = 0;                // 43, constant width
};

using DxfEntity = std::variant<DxfCircle, DxfLine, DxfAttdef, DxfInsert, DxfLwPolyline>;

struct DxfLayer {
    QString name;  // 2
    int color = 7; // 62, ACI 1..255
};

struct DxfBlock {
    QString name;                    // 2 and 3
    DxfVec3 base;                    // 10/20/30
    std::vector<DxfEntity> entities; // owned by the block
};

struct DxfHeader {
    int insunits = 0; // $INSUNITS (70): 0 unitless, 6 metres
    // $EXTMIN/$EXTMAX (10/20/30); the inverted box is CAD's "not set".
    DxfVec3 extmin{1e20, 1e20, 1e20};
    DxfVec3 extmax{-1e20, -1e20, -1e20};
};

// The VPORT table entry "*Active": what CAD shows when the drawing opens.
struct DxfViewport {
    double center_x = 0; // 12, view centre in world coordinates (plan view)
    double center_y = 0; // 22
    double height = 1;   // 40, view height in drawing units, > 0
    double aspect = 1.5; // 41, view width / height
};

// Model-space entities made one at a time while the drawing is saved, so that
// a drawing of a million points never holds them all at once. make(i, entity)
// sets `entity` (possibly holding an earlier one, whose memory it may reuse,
// see dxf_entity_as) to entity i of `count`, the same every time. It is
// called from several threads at once, each with an entity of its own.
//
// Saving checks every entity and counts its handles before writing the first
// one. A stream that tells `kinds`, `kind` and `numbers_finite` spares it
// making each entity for that: entity i differs from kinds[kind(i)] only in
// its points, its vertices and the texts of its attributes, and
// numbers_finite(i) tells whether all its numbers are finite (the kinds' own
// numbers are); `kind` may be left empty when there is one kind. Entities
// of one kind are also written without comparing their shapes. Without these
// every entity is made twice.
struct DxfEntityStream {
    std::size_t count = 0;
    std::function<void(std::size_t, DxfEntity &)> make;
    std::vector<DxfEntity> kinds;
    std::function<std::size_t(std::size_t)> kind;
    std::function<bool(std::size_t)> numbers_finite;
};

// `entity` as a T, keeping its memory when it holds one already.
template <typename T> T &dxf_entity_as(DxfEntity &entity)
{
    if (T *held = std::get_if<T>(&entity))
        return *held;
    return entity.emplace<T>();
}

class DxfDocument {
public:
    DxfDocument(); // with layer "0", the one layer every drawing has

    DxfHeader header;
    DxfViewport active_viewport;
    std::vector<DxfEntity> modelspace;
    DxfEntityStream modelspace_stream; // written after `modelspace`

    // Makes the entities of modelspace_stream and appends them to modelspace,
    // leaving the stream empty: the drawing held whole, with the same bytes.
    void hold_stream();

    // Layer and block names compare without regard to letter case, as in CAD.
    bool has_layer(const QString &name) const;
    // Adds the layer unless one of that name exists (that one keeps its
    // colour); true when added.
    bool add_layer(const QString &name, int color);
    const std::vector<DxfLayer> &layers() const { return layers_; }

    const DxfBlock *find_block(const QString &name) const;
    // Adds an empty block; nullptr when the name is taken or empty. The
    // pointer stays valid while the document lives.
    DxfBlock *add_block(const QString &name, const DxfVec3 &base = {});
    const std::deque<DxfBlock> &blocks() const { return blocks_; }

    // Writes the whole drawing to `device` (open for writing). A drawing that
    // names an unknown layer or block, holds a number that is not finite or a
    // circle or text of size 0 writes nothing. False with a message in *error
    // (may be null) for those and when a write or the final flush fails.
    bool save(QIODevice *device, QString *error) const;
    // Creates or overwrites the file at `path`.
    bool save(const QString &path, QString *error) const;

private:
    std::vector<DxfLayer> layers_;
    std::deque<DxfBlock> blocks_;
};

} // namespace velamira
