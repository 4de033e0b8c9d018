#pragma once
// Conversion of one table row between WGS84 and Stereo70: reading the typed
// texts, transforming with PROJ and producing the texts shown and copied.
#include "base/proj_transform.h"
#include "points/direction.h"
#include "points/result_record.h"
#include "transdatro/transdatro.h"

#include <QString>
#include <memory>

namespace velamira {

// The two PROJ operations of the standard transformation and the optional
// provider of the official one. The user's TransDatRO choice is not kept
// here: callers pass it with every conversion.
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
    // Whether the official transformation is used: a grid is available, and
    // the user chose it.
    bool transdat_active(bool use_transdat) const { return provider_ok() && use_transdat; }

    // While transdat_active(use_transdat) the official transformation, else
    // PROJ's. Both return false and fill `error` for a point that cannot be
    // converted: PROJ fails, the point lies outside the official grid, or,
    // with the standard transformation, outside Stereo70's area of use.
    bool wgs_to_stereo(ProjPoint lon_lat, ProjPoint &east_north, bool use_transdat,
                       QString *error) const;
    bool stereo_to_wgs(ProjPoint east_north, ProjPoint &lon_lat, bool use_transdat,
                       QString *error) const;
};

// The five trimmed texts of a row and its position (from 0).
struct RowTexts {
    QString name, a, b, z, desc;
    int index = 0;
};

struct RowOutcome {
    enum Kind { Cleared, Failed, Converted };
    Kind kind = Cleared;
    QString error; // the text shown on a failed row
    ResultRecord record;
};

// Creates `fwd` and `rev` and reads Stereo70's area of use; on failure both
// stay null and `error` says why.
bool create_transforms(Converter &converter, QString *error);

// `use_transdat` is the user's TransDatRO choice.
RowOutcome convert_row(const Converter &converter, const RowTexts &row, Direction direction,
                       bool use_transdat);

// The texts of a converted row, made from its record: the result line and
// the copy text (name and numbers only, ready to paste into a point list).
QString result_line(const ResultRecord &record, Direction direction);
QString copy_text(const ResultRecord &record, Direction direction);

} // namespace velamira
