#pragma once
// Entities written many at a time into a buffer. The first entity of a shape
// (type, layers, block, tags, which optional codes it has) is walked once to
// record the fixed lines between its values; every later entity of that shape
// only has its values formatted between copies of those lines. The lines come
// from the encoders of dxf_entities.h, so the bytes are those DxfDirectSink
// writes for the same entity.
#include "formats/dxf_buffer.h"
#include "formats/dxf_document.h"

#include <array>
#include <string>
#include <vector>

namespace velamira {

// The recorded form of one shape.
struct DxfEntityTemplate {
    // What the shape depends on, in the order the encoder tells it.
    struct Key {
        long long number = 0; // a real by its bits
        QString text;
        bool is_text = false;
    };
    // A value: the lines since the last value, with its code line, then
    // padding so that they can be copied 16 bytes at a time.
    struct Step {
        enum Kind : unsigned char { Handle, Int, Real, Text, Vertices };
        Kind kind = Handle;
        int code = 0;
        std::string before;
        std::size_t before_size = 0;
    };
    std::vector<Key> keys;
    std::vector<Step> steps; // in writing order
    std::string tail;        // the lines after the last value, then padding
    std::size_t tail_size = 0;
    std::size_t room = 0; // the most bytes an entity takes, beyond its vertices
    unsigned long long owner = 0;
    bool recorded = false;
};

// One per buffer being filled (and so per thread): it keeps the templates of
// the shapes seen last and where the texts of the last X, Y and Z and the
// last owner written are.
class DxfEntityWriter {
public:
    // Appends `entity` to `out`; it takes the handles from `first` on
    // (dxf_entity_handles of them) and is owned by `owner`.
    void write(DxfBuffer &out, const DxfEntity &entity, unsigned long long first,
               unsigned long long owner);
    // Takes the shapes of a stream's kinds from their samples, for entities
    // owned by `owner`, before write_kind is used.
    void expect_kinds(const std::vector<DxfEntity> &samples, unsigned long long owner);
    // The same as write for an entity of kind `kind` of a stream, whose
    // entities of one kind all have the shape of its sample. False, with
    // nothing appended, when the entity breaks that promise: its bytes would
    // be a wrong drawing.
    bool write_kind(DxfBuffer &out, std::size_t kind, const DxfEntity &entity,
                    unsigned long long first, unsigned long long owner);

    // A value written for code 10, 20, 30 or 330, reused while that code's
    // value repeats (the attributes of a reference share their X and their
    // owner, and Z + 0 is Z).
    struct TextMemo {
        unsigned long long bits = 0; // of the value: a handle, or a real's bits
        std::size_t offset = 0;      // of its text in the buffer
        std::size_t size = 0;
        bool set = false;
    };

private:
    void record_and_fill(DxfEntityTemplate &t, DxfBuffer &out, const DxfEntity &entity,
                         unsigned long long first, unsigned long long owner, std::size_t start);

    std::array<DxfEntityTemplate, std::variant_size_v<DxfEntity>> templates_;
    std::vector<DxfEntityTemplate> kinds_;
    std::array<TextMemo, 4> memo_;
};

} // namespace velamira
