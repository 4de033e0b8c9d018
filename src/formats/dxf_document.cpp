/*
 * Holds the layers, blocks and entities of a drawing before it is saved. Names are looked up one
 * by one before each addition, so a duplicate is refused even when only its letter case differs.
 * hold_stream swaps the entity generator for stored entities.
 */
#include "formats/dxf_document.h"

#include <utility>

namespace velamira {

namespace {
bool same_name(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

DxfDocument::DxfDocument()
{
    layers_.push_back({QStringLiteral("0"), 7});
}

void DxfDocument::hold_stream()
{
    const DxfEntityStream stream = std::exchange(modelspace_stream, {});
    modelspace.reserve(modelspace.size() + stream.count);
    // One entity serves all rounds. After the move it keeps its type but not its contents, so make
    // has to set them again.
    DxfEntity made;
    for (std::size_t i = 0; i < stream.count; ++i) {
        stream.make(i, made);
        modelspace.push_back(std::move(made));
    }
}

bool DxfDocument::has_layer(const QString &name) const
{
    for (const DxfLayer &layer : layers_)
        if (same_name(layer.name, name))
            return true;
    return false;
}

bool DxfDocument::add_layer(const QString &name, int color)
{
    if (name.isEmpty() || has_layer(name))
        return false;
    layers_.push_back({name, color});
    return true;
}

const DxfBlock *DxfDocument::find_block(const QString &name) const
{
    for (const DxfBlock &block : blocks_)
        if (same_name(block.name, name))
            return &block;
    return nullptr;
}

DxfBlock *DxfDocument::add_block(const QString &name, const DxfVec3 &base)
{
    // The two layout blocks belong to the writer.
    if (name.isEmpty() || find_block(name) || same_name(name, QStringLiteral("*Model_Space")) ||
        same_name(name, QStringLiteral("*Paper_Space")))
        return nullptr;
    // A deque does not move its elements on push_back, so pointers returned earlier stay good.
    blocks_.push_back({name, base, {}});
    return &blocks_.back();
}

} // namespace velamira
