#include "formats/dxf_entity_writer.h"

#include "formats/dxf_entities.h"

#include <bit>
#include <charconv>
#include <cmath>

namespace velamira {

namespace {

using Key = DxfEntityTemplate::Key;
using Step = DxfEntityTemplate::Step;
using TextMemo = DxfEntityWriter::TextMemo;
using Memos = std::array<TextMemo, 4>; // codes 10, 20, 30, 330

constexpr std::size_t REAL_ROOM = 32;
constexpr std::size_t HANDLE_ROOM = 17;
constexpr std::size_t INT_ROOM = 24;
constexpr std::size_t TEXT_ROOM = DXF_MAX_TEXT_BYTES + 1;
constexpr std::size_t CODE_ROOM = 8;
// The lines before a value are copied in blocks of this many bytes, which may
// reach this far past them: into the room of the value, or of the padding
// every template's room ends with.
constexpr std::size_t COPY_BLOCK = 16;

long long real_bits(double v)
{
    return std::bit_cast<long long>(v);
}

// The same characters: a copy of the same string, or equal ones.
bool same_text(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// Copies n bytes in whole blocks: the room at `to` and the bytes at `from`
// reach to the end of the last block. A block is read whole before it is
// written, so a text copied from just before `to` stays as it was.
void copy_blocks(char *to, const char *from, std::size_t n)
{
    for (std::size_t i = 0; i < n; i += COPY_BLOCK)
        std::memmove(to + i, from + i, COPY_BLOCK);
}

// Walks the prototype of a shape: the fixed lines go into the template
// through DxfBuffer, as DxfDirectSink writes them.
class Recorder {
public:
    explicit Recorder(DxfEntityTemplate &t) : t_(t)
    {
        t_.keys.clear();
        t_.steps.clear();
        t_.recorded = false;
    }

    void fixed(int code, std::string_view v) { lines_.ascii(code, v); }
    void fixed_int(int code, long long v) { lines_.integer(code, v); }
    long long key(long long v)
    {
        t_.keys.push_back({v, {}, false});
        return v;
    }
    void key_text(int code, const QString &v)
    {
        lines_.text(code, v);
        t_.keys.push_back({0, v, true});
    }
    void key_int(int code, long long v)
    {
        lines_.integer(code, v);
        key(v);
    }
    void key_real(int code, double v)
    {
        lines_.real(code, v);
        key(real_bits(v));
    }
    void key_handle(int code, unsigned long long v)
    {
        lines_.handle(code, v);
        key((long long)v);
        t_.owner = v;
    }
    void value_handle(int code, unsigned long long) { value(Step::Handle, code); }
    void value_int(int code, long long) { value(Step::Int, code); }
    void value_real(int code, double) { value(Step::Real, code); }
    void value_text(int code, const QString &) { value(Step::Text, code); }
    void value_vertices(int code, const std::vector<DxfVertex> &)
    {
        // The code lines repeat with every vertex: written when filling.
        push_lines(Step::Vertices, code);
    }

    void finish()
    {
        t_.tail = std::string(lines_.view());
        t_.tail_size = t_.tail.size();
        t_.tail.append(COPY_BLOCK, '\0');
        t_.room = t_.tail_size + COPY_BLOCK;
        for (const Step &s : t_.steps)
            t_.room += s.before_size + value_room(s.kind);
        t_.recorded = true;
    }

private:
    static std::size_t value_room(Step::Kind kind)
    {
        switch (kind) {
        case Step::Handle: return HANDLE_ROOM;
        case Step::Int: return INT_ROOM;
        case Step::Real: return REAL_ROOM;
        case Step::Text: return TEXT_ROOM;
        default: return 0;
        }
    }

    void value(Step::Kind kind, int code)
    {
        lines_.advance_to(dxf_code_line(lines_.room(CODE_ROOM), code));
        push_lines(kind, code);
    }

    // A value step after the lines written since the last one.
    void push_lines(Step::Kind kind, int code)
    {
        Step s{kind, code, std::string(lines_.view()), lines_.size()};
        s.before.append(COPY_BLOCK, '\0');
        t_.steps.push_back(std::move(s));
        lines_.clear();
    }

    DxfEntityTemplate &t_;
    DxfBuffer lines_; // since the last value
};

// Writes an entity with a recorded template: the values are formatted after
// the lines before them, in room reserved for the whole entity. Unless the
// entity is `Known` to have the template's shape, its keys are compared with
// the template's: a key that differs, or a step of another kind, is a miss:
// the entity has another shape, and the bytes are left unclaimed in the
// buffer.
template <bool Known> class Filler {
public:
    Filler(const DxfEntityTemplate &t, DxfBuffer &out, Memos &memo)
        : t_(t), out_(out), memo_(memo), p_(out.room(t.room))
    {
    }

    void fixed(int, std::string_view) {}
    void fixed_int(int, long long) {}
    long long key(long long v)
    {
        if constexpr (!Known) {
            if (miss_ || key_ == t_.keys.size() || t_.keys[key_].is_text ||
                t_.keys[key_].number != v)
                miss_ = true;
            ++key_;
        }
        return v;
    }
    void key_text(int, const QString &v)
    {
        if constexpr (!Known) {
            if (miss_ || key_ == t_.keys.size() || !t_.keys[key_].is_text ||
                !same_text(t_.keys[key_].text, v))
                miss_ = true;
            ++key_;
        }
    }
    void key_int(int, long long v) { key(v); }
    void key_real(int, double v)
    {
        if constexpr (!Known) {
            if (!std::isfinite(v))
                out_.mark_not_finite(); // the template holds the 0 written for it
            key(real_bits(v));
        }
    }
    void key_handle(int, unsigned long long v) { key((long long)v); }

    void value_handle(int code, unsigned long long v)
    {
        const Step *s = step(Step::Handle);
        if (!s)
            return;
        char *const p = lines(*s);
        if (code != 330) {
            p_ = dxf_handle_line(p, v);
            return;
        }
        TextMemo &m = memo_[3];
        if (m.set && m.bits == v) {
            copy_blocks(p, out_.data() + m.offset, m.size);
            p_ = p + m.size;
            return;
        }
        p_ = dxf_handle_line(p, v);
        m = {v, std::size_t(p - out_.data()), std::size_t(p_ - p), true};
    }
    void value_int(int, long long v)
    {
        if (const Step *s = step(Step::Int)) {
            char *p = lines(*s);
            p = std::to_chars(p, p + INT_ROOM, v).ptr;
            *p++ = '\n';
            p_ = p;
        }
    }
    void value_real(int code, double v)
    {
        if (const Step *s = step(Step::Real))
            real(lines(*s), code, v);
    }
    void value_text(int, const QString &v)
    {
        if (const Step *s = step(Step::Text))
            p_ = dxf_text_line(lines(*s), v);
    }
    void value_vertices(int code, const std::vector<DxfVertex> &vertices)
    {
        const Step *s = step(Step::Vertices);
        if (!s)
            return;
        lines(*s);
        // More room: the vertices and what may follow them.
        out_.advance_to(p_);
        char *p = out_.room(vertices.size() * 2 * (CODE_ROOM + REAL_ROOM) + t_.room);
        for (const DxfVertex &v : vertices) {
            p = real_line(dxf_code_line(p, code), v.x);
            p = real_line(dxf_code_line(p, code + 10), v.y);
        }
        p_ = p;
    }

    // True when the entity had the template's shape; it then ends with the
    // tail and takes its place in the buffer.
    bool finish()
    {
        if constexpr (!Known) {
            if (miss_ || next_ != t_.steps.size() || key_ != t_.keys.size())
                return false;
        }
        copy_blocks(p_, t_.tail.data(), t_.tail_size);
        out_.advance_to(p_ + t_.tail_size);
        return true;
    }

private:
    const Step *step(Step::Kind kind)
    {
        if constexpr (!Known) {
            if (miss_ || next_ == t_.steps.size() || t_.steps[next_].kind != kind) {
                miss_ = true;
                return nullptr;
            }
        }
        return &t_.steps[next_++];
    }

    // The lines before a value step.
    char *lines(const Step &s)
    {
        copy_blocks(p_, s.before.data(), s.before_size);
        return p_ += s.before_size;
    }

    // As DxfBuffer::real: NaN and infinity are written as 0 and remembered.
    char *real_line(char *p, double v)
    {
        if (!std::isfinite(v)) {
            out_.mark_not_finite();
            v = 0;
        }
        return dxf_real_line(p, v);
    }

    void real(char *p, int code, double v)
    {
        if (code != 10 && code != 20 && code != 30) {
            p_ = real_line(p, v);
            return;
        }
        if (!std::isfinite(v)) {
            out_.mark_not_finite();
            v = 0;
        }
        TextMemo &m = memo_[std::size_t(code / 10 - 1)];
        const auto bits = (unsigned long long)real_bits(v);
        if (m.set && m.bits == bits) {
            copy_blocks(p, out_.data() + m.offset, m.size);
            p_ = p + m.size;
            return;
        }
        p_ = dxf_real_line(p, v);
        m = {bits, std::size_t(p - out_.data()), std::size_t(p_ - p), true};
    }

    const DxfEntityTemplate &t_;
    DxfBuffer &out_;
    Memos &memo_;
    char *p_;              // where the next byte goes
    std::size_t next_ = 0; // value step
    std::size_t key_ = 0;
    bool miss_ = false;
};

// Writes `entity` with template `t`; false on a miss. The per-entity path of
// every large drawing: GCC and Clang are asked to inline the encoder and the
// filler's steps into one function.
template <bool Known>
#if defined(__GNUC__)
[[gnu::flatten]]
#endif
bool fill(const DxfEntityTemplate &t, DxfBuffer &out, Memos &memo, const DxfEntity &entity,
          DxfHandle first, DxfHandle owner)
{
    Filler<Known> filler(t, out, memo);
    encode_dxf_entity(filler, entity, first, owner);
    return filler.finish();
}

} // namespace

void DxfEntityWriter::write(DxfBuffer &out, const DxfEntity &entity, unsigned long long first,
                            unsigned long long owner)
{
    DxfEntityTemplate &t = templates_[entity.index()];
    const std::size_t start = out.size();
    if (!t.recorded || !fill<false>(t, out, memo_, entity, first, owner))
        record_and_fill(t, out, entity, first, owner, start);
}

void DxfEntityWriter::expect_kinds(const std::vector<DxfEntity> &samples, unsigned long long owner)
{
    kinds_.assign(samples.size(), {});
    for (std::size_t k = 0; k < samples.size(); ++k) {
        Recorder recorder(kinds_[k]);
        DxfHandle next = 1; // handles are values: any will do
        encode_dxf_entity(recorder, samples[k], next, owner);
        recorder.finish();
    }
}

bool DxfEntityWriter::write_kind(DxfBuffer &out, std::size_t kind, const DxfEntity &entity,
                                 unsigned long long first, unsigned long long owner)
{
    // Every entity is compared with its kind's shape, in every build: one
    // that differs would be written with another entity's codes, layers or
    // handle count.
    if (kind >= kinds_.size() || !kinds_[kind].recorded)
        return false;
    const std::size_t start = out.size();
    if (fill<false>(kinds_[kind], out, memo_, entity, first, owner))
        return true;
    out.truncate(start);
    memo_ = {};
    return false;
}

// Records the shape of `entity` into `t` and writes it.
void DxfEntityWriter::record_and_fill(DxfEntityTemplate &t, DxfBuffer &out, const DxfEntity &entity,
                                      unsigned long long first, unsigned long long owner,
                                      std::size_t start)
{
    // Texts written for a miss are no longer in the buffer.
    out.truncate(start);
    memo_ = {};
    Recorder recorder(t);
    DxfHandle next = first;
    encode_dxf_entity(recorder, entity, next, owner);
    recorder.finish();
    const bool filled = fill<false>(t, out, memo_, entity, first, owner);
    Q_ASSERT(filled); // an entity always has the shape recorded from it
    Q_UNUSED(filled);
}

} // namespace velamira
