#pragma once
// The conversion engine and the conversion of one table row: reading the
// typed texts, transforming the point and producing the texts shown and
// copied.
#include "base/proj_transform.h"
#include "points/direction.h"
#include "points/point.h"
#include "points/result_record.h"
#include "points/transformation.h"
#include "transdatro/transdatro.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace velamira {

// The two PROJ operations of the standard transformation and the optional
// provider of the official one. A PROJ context belongs to one thread, so
// every thread converts with an engine of its own. Which transformation is
// used is a Transformation's choice.
struct Converter {
    std::unique_ptr<ProjTransform> fwd; // EPSG:4326 -> EPSG:3844, (lon, lat) -> (E, N)
    std::unique_ptr<ProjTransform> rev; // EPSG:3844 -> EPSG:4326, (E, N) -> (lon, lat)
    std::unique_ptr<TransDatRO> transdat;
    // Where the standard transformation is meant to be used (EPSG:3844's area
    // of use); points outside it are refused rather than converted to
    // numbers that mean nothing.
    GeoArea stereo70_area;

    bool ready() const { return fwd && rev; }
    // Whether an official grid was read and can be used.
    bool provider_ok() const { return transdat && transdat->usable(); }
};

// Creates `fwd` and `rev` and reads Stereo70's area of use; on failure both
// stay null and `error` says why.
bool create_transforms(Converter &converter, QString *error);

// What setting up the engine met.
struct EngineSetup {
    bool ready = false; // PROJ's operations were made
    QString proj_error; // why not
    QStringList notes;  // problems met looking for the grid, one line each
};

// Sets up the engine of the window and of the command line: PROJ's
// operations and, when `find_grid`, the official grid, looked for in `dirs`
// (beside the executable, then the installed resources) while PROJ makes
// its operations. Without PROJ the grid is not kept.
EngineSetup set_up_engine(Converter &engine, const QStringList &dirs, bool find_grid);

// The transformation of the user's choices: the direction and whether the
// official transformation is wanted.
inline Transformation chosen_transformation(const Converter &engine, Direction direction,
                                            bool use_transdat)
{
    return {engine, direction, use_transdat ? Method::official : Method::standard};
}

// The five trimmed texts of a row and its position (from 0).
struct RowTexts {
    QString name, a, b, z, desc;
    int index = 0;
};

struct RowOutcome {
    enum Kind { Cleared, Failed, Converted };
    Kind kind = Cleared;
    QString error; // why a failed row did not convert, without the view's mark
    ResultRecord record;
};

// The point a row's texts A, B and Z give in `system`, A and B being its
// axes in their shown order: nothing when A or B does not read as a number.
// An empty or unreadable Z is an unknown height.
std::optional<Point> read_point(const RowTexts &row, const CoordinateSystem &system);

// The one conversion of a point as the table holds it, for the window's
// rows and the command line's lines: the record's point, or the bare reason
// it did not convert. The name and description are the caller's.
RowOutcome convert_point(const Transformation &transformation, const Point &point);

// Why a point whose height text `z_text` is not a number does not convert.
QString unreadable_height_reason(const QString &z_text);

// A row: cleared when A and B are empty, failed with "valori invalide" when
// one does not read, else convert_point, named by the row's name or, when
// it has none, its position + 1.
RowOutcome convert_row(const Transformation &transformation, const RowTexts &row);

// What convert_row gives for a value (`point` unknown: "valori invalide").
RowOutcome convert_point(const Transformation &transformation, const std::optional<Point> &point);

// The texts of a converted row, made from its record (a point in `system`):
// the result line and the copy text (name and numbers only, ready to paste
// into a point list).
QString result_line(const ResultRecord &record, const CoordinateSystem &system);
QString copy_text(const ResultRecord &record, const CoordinateSystem &system);

} // namespace velamira
