#pragma once
// The point drawing: every result becomes a reference to the survey marker
// block PUNCT (a circle with a sighting cross) carrying the invisible
// attributes DENPCT (name), COTA (height) and COD (code), the convention of
// the TopoLT CAD add-on. The block and the framing are shared with the
// KML-to-DXF drawing.
#include "formats/dxf_document.h"
#include "formats/result_source.h"
#include "points/result_record.h"

#include <QIODevice>
#include <QString>

namespace velamira {

inline const QString PUNCT_BLOCK = QStringLiteral("PUNCT");
inline const QString POINTS_LAYER = QStringLiteral("Puncte");         // ACI 7, the references
inline const QString POINT_TEXT_LAYER = QStringLiteral("Punct_Text"); // ACI 5, the attributes

// Marker radius for points spread over `span` drawing units (the larger of the
// X and Y ranges): the larger of span / divisor and 0.4, a span of 0 counting
// as 50. The point drawing divides by 120, the KML drawing by 200.
double marker_radius_for_span(double span, double divisor);

// Where a result, a point in `system`, stands in a point drawing: at its two
// values in the system's shown order, its height as Z (0 when unknown).
DxfVec3 drawing_position(const Point &point, const CoordinateSystem &system);

// The drawings of points are in Stereo70 unless said otherwise.
inline const CoordinateSystem &drawing_system()
{
    return coordinate_system(SystemId::stereo70);
}

// The point drawing's radius over the results' X/Y ranges (divisor 120).
double marker_radius(const ResultList &results, const CoordinateSystem &system = drawing_system());
double marker_radius(const ResultSource &results,
                     const CoordinateSystem &system = drawing_system());

// Adds the PUNCT block for marker radius r (> 0) unless the drawing already
// has a block of that name, which then stays as it is. Adds no layer: the
// attribute definitions name "Punct_Text", which the caller adds.
void _build_punct_block(DxfDocument &doc, double r);

// Frames the drawing around the box of the drawn points: $EXTMIN/$EXTMAX with
// a margin of 5 % of the larger side plus 1 unit, and the active view centred
// on the box, as high as the Y range plus both margins. Never fails: a part
// whose numbers are not finite is left as it was.
void _set_dxf_extents(DxfDocument &doc, double xmin, double ymin, double xmax, double ymax);

// Whether height `z` can be the COTA attribute: its text with 2 decimals fits
// one DXF text value whole (it does not beyond about 1e250, and a number cut
// short would be another number).
bool height_fits_dxf(double z);

// Adds to model space a PUNCT reference on layer "Puncte" at `at`, unscaled
// and unrotated, with one attribute per attribute definition of the block:
// DENPCT = name, COTA = at.z with 2 decimals, COD = code (other tags get the
// definition's default). Does nothing when the drawing has no PUNCT block.
void add_punct_reference(DxfDocument &doc, const QString &name, const DxfVec3 &at,
                         const QString &code);

// The references add_punct_reference adds for one PUNCT block, made one at a
// time into the memory an earlier one holds: for drawings whose references
// are made while they are saved. What each attribute takes is found once.
class PunctReferences {
public:
    explicit PunctReferences(const DxfBlock &punct);

    // An unknown height (`height_known` false) leaves COTA empty.
    void make(const QString &name, const DxfVec3 &at, const QString &code, DxfInsert &insert,
              bool height_known = true) const;

    // What a stream of references needs (see DxfEntityStream): the kind they
    // all are, and whether every number of the reference at `at` is finite.
    DxfInsert kind() const;
    bool numbers_finite(const DxfVec3 &at) const;

private:
    enum class Value { Name, Height, Code, Default };
    struct Attribute {
        std::size_t entity; // its definition in the block
        Value value;
        DxfVec3 offset; // of the definition, from the reference's point
    };
    DxfBlock punct_;
    std::vector<Attribute> attributes_;
};

// The whole drawing for `results`, points in `system`: $INSUNITS 6
// (metres), the layers "Puncte" and "Punct_Text", the PUNCT block, one
// reference per result at its drawing_position in order, framed around the
// results.
DxfDocument build_points_drawing(const ResultList &results,
                                 const CoordinateSystem &system = drawing_system());

// Builds the drawing and saves it. False with a message in *error (may be
// null) when there is no result, a height does not fit its attribute
// (height_fits_dxf) or the drawing cannot be written completely; nothing is
// written for the first two.
bool write_points_dxf(const ResultList &results, QIODevice *device, QString *error,
                      const CoordinateSystem &system = drawing_system());
bool write_points_dxf(const ResultList &results, const QString &path, QString *error,
                      const CoordinateSystem &system = drawing_system());
// The same from any source of results (read from any thread while saving).
bool write_points_dxf(const ResultSource &results, QIODevice *device, QString *error,
                      const CoordinateSystem &system = drawing_system());
bool write_points_dxf(const ResultSource &results, const QString &path, QString *error,
                      const CoordinateSystem &system = drawing_system());

} // namespace velamira
