#pragma once
// PUNCT references written straight as DXF text: the bytes the document
// writer gives the DxfInsert that add_punct_reference makes, without making
// it. The fixed lines of a reference are formatted once, so that a drawing of
// a million points costs little more than its numbers and names.
#include "formats/dxf_buffer.h"
#include "formats/dxf_document.h"

#include <string>
#include <vector>

namespace velamira {

class PunctReferenceText {
public:
    // For `punct`, the PUNCT block as the drawing holds it.
    explicit PunctReferenceText(const DxfBlock &punct);

    // Handles one reference takes: its own, then one per attribute and the
    // SEQEND when it has attributes.
    unsigned handles() const;
    // Whether every number a reference at `at` writes is finite.
    bool numbers_finite(const DxfVec3 &at) const;
    // The reference at `at` with handle `handle` (and the following ones),
    // owned by `owner`, DENPCT = name, COTA = at.z with 2 decimals, COD = code.
    void write(DxfBuffer &out, unsigned long long handle, unsigned long long owner,
               QStringView name, const DxfVec3 &at, QStringView code) const;

private:
    enum class Value { Name, Height, Code, Default };
    struct Attribute {
        DxfVec3 offset;      // from the reference's point
        Value value;         // what its text is
        QString fixed_value; // the definition's default, for Value::Default
        std::string head;    // after the owner, up to the insertion point
        std::string height;  // the 40 pair
        std::string tail;    // after the text value
    };

    std::string insert_body_; // after the owner, up to the insertion point
    std::string seqend_body_; // after the owner
    std::vector<Attribute> attributes_;
};

} // namespace velamira
