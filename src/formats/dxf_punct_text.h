#pragma once
// PUNCT references written straight as DXF text: the bytes the document
// writer gives the DxfInsert that add_punct_reference makes, without making
// it. The fixed lines between the numbers and names of a reference are joined
// once per owner, so that a drawing of a million points costs little more than
// formatting its numbers.
#include "formats/dxf_buffer.h"
#include "formats/dxf_document.h"

#include <string>
#include <vector>

namespace velamira {

class PunctReferenceText {
public:
    // For `punct`, the PUNCT block as the drawing holds it, and references
    // owned by `owner` (the model space's block record).
    PunctReferenceText(const DxfBlock &punct, unsigned long long owner);

    // Handles one reference takes: its own, then one per attribute and the
    // SEQEND when it has attributes.
    unsigned handles() const { return attributes_.empty() ? 1 : unsigned(attributes_.size()) + 2; }
    // Whether every number a reference at `at` writes is finite.
    bool numbers_finite(const DxfVec3 &at) const;
    // The reference at `at` with handle `handle` (and the following ones),
    // DENPCT = name, COTA = at.z with 2 decimals, COD = code.
    void write(DxfBuffer &out, unsigned long long handle, QStringView name, const DxfVec3 &at,
               QStringView code) const;

private:
    enum class Value { Name, Height, Code, Default };
    struct Attribute {
        DxfVec3 offset;       // from the reference's point
        Value value;          // what its text is
        QString fixed_value;  // the definition's default, for Value::Default
        std::string to_x;     // after the owner, up to the X of the insertion point
        std::string to_value; // after Z, up to the text value
        std::string to_next;  // after the text value, up to the next record's handle
    };

    std::string to_x_;      // after the reference's handle, up to its X
    std::string after_z_;   // after the reference's Z: the first ATTRIB up to its handle
    std::string to_end_;    // after the SEQEND's owner
    std::size_t max_bytes_; // of one reference, beyond its values
    std::vector<Attribute> attributes_;
};

} // namespace velamira
