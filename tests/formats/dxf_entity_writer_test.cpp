// The entities written from recorded templates against the same entities
// written pair by pair: shapes that change from one entity to the next (a
// layer, a colour, attributes or none, scale and rotation, open or closed,
// a width) must be recognised as other shapes, never filled into the wrong
// template.
#include "formats/dxf_entities.h"
#include "formats/dxf_entity_writer.h"

#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace velamira;

namespace {

DxfInsert reference(double x, const QString &layer, int attributes)
{
    DxfInsert insert;
    insert.layer = layer;
    insert.block = "PUNCT";
    insert.insert = {x, 646876.315, x / 7};
    for (int i = 0; i < attributes; ++i) {
        DxfAttrib a;
        a.layer = "Punct_Text";
        a.tag = i == 0 ? "DENPCT" : "COTA";
        a.insert = {x + 0.64, 646876.315 - i, x / 7};
        a.height = 0.56;
        a.value = QString::number(x);
        a.flags = DXF_ATTRIB_INVISIBLE;
        insert.attribs.push_back(a);
    }
    return insert;
}

// Each entity differs from the one before it in one thing only.
std::vector<DxfEntity> changing_shapes()
{
    std::vector<DxfEntity> e;
    e.push_back(reference(1, "Puncte", 2));
    e.push_back(reference(2, "Puncte", 2));
    e.push_back(reference(3, "Alt", 2));
    e.push_back(reference(4, "Puncte", 1));
    e.push_back(reference(5, "Puncte", 0));
    DxfInsert coloured = reference(6, "Puncte", 2);
    coloured.color = 1;
    e.push_back(coloured);
    DxfInsert scaled = reference(7, "Puncte", 2);
    scaled.scale = {2, 2, 1};
    e.push_back(scaled);
    DxfInsert rotated = reference(8, "Puncte", 2);
    rotated.rotation = 90;
    e.push_back(rotated);
    DxfInsert other_tag = reference(9, "Puncte", 2);
    other_tag.attribs[1].tag = "COD";
    e.push_back(other_tag);
    DxfInsert higher = reference(10, "Puncte", 2);
    higher.attribs[0].height = 1;
    e.push_back(higher);
    DxfInsert visible = reference(11, "Puncte", 2);
    visible.attribs[0].flags = 0;
    e.push_back(visible);
    DxfInsert other_block = reference(12, "Puncte", 2);
    other_block.block = "ALT";
    e.push_back(other_block);
    e.push_back(reference(13, "Puncte", 2));

    DxfLwPolyline line;
    line.layer = "Polilinii";
    line.vertices = {{1, 2}, {3, 4}};
    e.push_back(line);
    line.vertices.push_back({5.5, -6.25});
    e.push_back(line);
    DxfLwPolyline ring = line;
    ring.layer = "Poligoane";
    ring.closed = true;
    e.push_back(ring);
    ring.width = 0.5;
    e.push_back(ring);
    ring.vertices.clear();
    e.push_back(ring);

    DxfCircle circle;
    circle.center = {1, 2, 3};
    e.push_back(circle);
    circle.color = DXF_BYBLOCK;
    e.push_back(circle);
    DxfLine segment;
    segment.start = {-1, 0, 0};
    segment.end = {1, 0, 0};
    e.push_back(segment);
    DxfAttdef def;
    def.layer = "Punct_Text";
    def.tag = "DENPCT";
    def.prompt = "DenPct=";
    e.push_back(def);
    def.prompt = "Nume=";
    e.push_back(def);
    e.push_back(reference(14, "Puncte", 2));
    return e;
}

struct Written {
    std::string bytes;
    bool all_finite = true;
};

Written direct(const std::vector<DxfEntity> &entities)
{
    DxfBuffer out;
    DxfDirectSink<DxfBuffer> sink(out);
    DxfHandle next = 0x20;
    for (const DxfEntity &e : entities)
        encode_dxf_entity(sink, e, next, 0x1F);
    return {std::string(out.view()), out.all_finite()};
}

Written from_templates(const std::vector<DxfEntity> &entities)
{
    DxfBuffer out;
    DxfEntityWriter writer;
    DxfHandle next = 0x20;
    for (const DxfEntity &e : entities) {
        writer.write(out, e, next, 0x1F);
        next += dxf_entity_handles(e);
    }
    return {std::string(out.view()), out.all_finite()};
}

} // namespace

TEST(DxfEntityWriter, EveryChangeOfShapeGivesThePairsOfThatEntity)
{
    const std::vector<DxfEntity> entities = changing_shapes();
    const Written expected = direct(entities);
    EXPECT_EQ(from_templates(entities).bytes, expected.bytes);
    // Every entity after every other one, so that each shape follows each.
    for (std::size_t i = 0; i < entities.size(); ++i)
        for (std::size_t j = 0; j < entities.size(); ++j) {
            const std::vector<DxfEntity> pair{entities[i], entities[j], entities[i]};
            EXPECT_EQ(from_templates(pair).bytes, direct(pair).bytes) << i << " then " << j;
        }
}

// Numbers that are not finite are refused before a drawing is written; if
// one got this far it would be written as 0 and noticed, as pair by pair.
TEST(DxfEntityWriter, NumbersThatAreNotFiniteAreNoticed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    DxfInsert at_nan = reference(1, "Puncte", 2);
    at_nan.insert.z = nan;
    DxfInsert high_nan = reference(1, "Puncte", 2);
    high_nan.attribs[1].height = nan;
    DxfLwPolyline vertex_inf;
    vertex_inf.vertices = {{0, 0}, {std::numeric_limits<double>::infinity(), 1}};
    const DxfEntity cases[] = {at_nan, high_nan, vertex_inf};
    for (const DxfEntity &bad : cases) {
        const std::vector<DxfEntity> entities{reference(1, "Puncte", 2), bad,
                                              reference(1, "Puncte", 2)};
        const Written expected = direct(entities);
        const Written written = from_templates(entities);
        EXPECT_EQ(written.bytes, expected.bytes);
        EXPECT_FALSE(expected.all_finite);
        EXPECT_FALSE(written.all_finite);
    }
}

// Entities of a stream's kind are written without comparing their shapes
// once the kind has a template: each kind keeps its own, beside those of the
// entities written without a kind. An entity that has not its kind's shape
// (another layer, an attribute more or less, another owner) is refused and
// nothing of it is written.
TEST(DxfEntityWriter, KindsKeepTheirOwnTemplates)
{
    const std::vector<DxfEntity> shapes = changing_shapes();
    struct Item {
        std::size_t kind; // shapes.size(): none
        std::size_t shape;
        DxfHandle owner;
    };
    std::vector<Item> items;
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            items.push_back({i, i, 0x1F});
            items.push_back({shapes.size(), (i + 1) % shapes.size(), 0x1F});
        }
    items.push_back({0, 0, 0x1F});

    DxfBuffer expected, written;
    DxfDirectSink<DxfBuffer> sink(expected);
    DxfEntityWriter writer;
    writer.expect_kinds(shapes, 0x1F);
    DxfHandle next = 0x40, first = 0x40;
    for (const Item &item : items) {
        const DxfEntity &e = shapes[item.shape];
        encode_dxf_entity(sink, e, next, item.owner);
        if (item.kind < shapes.size())
            EXPECT_TRUE(writer.write_kind(written, item.kind, e, first, item.owner));
        else
            writer.write(written, e, first, item.owner);
        first += dxf_entity_handles(e);
    }
    EXPECT_EQ(written.view(), expected.view());

    const std::size_t before = written.size();
    // Shapes 2 to 11 each differ from shape 0 in one thing.
    for (std::size_t j = 2; j <= 11; ++j) {
        SCOPED_TRACE(j);
        EXPECT_FALSE(writer.write_kind(written, 0, shapes[j], first, 0x1F));
        EXPECT_FALSE(writer.write_kind(written, j, shapes[j], first, 0x2F));
        EXPECT_EQ(written.size(), before);
    }
    EXPECT_FALSE(writer.write_kind(written, shapes.size(), shapes[0], first, 0x1F)); // no kind
    EXPECT_TRUE(writer.write_kind(written, 0, shapes[0], first, 0x1F));
}
