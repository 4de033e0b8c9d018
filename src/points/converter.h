#pragma once
// Conversion of one table row between WGS84 and Stereo70: reading the typed
// texts, transforming with PROJ and producing the texts shown and copied.
#include "points/proj_transform.h"
#include "points/result_record.h"
#include "transdatro/transdatro.h"

#include <QString>
#include <memory>

namespace velamira {

enum class Direction { wgs2st, st2wgs };

// The two PROJ operations and the optional refinement provider. The user's
// TransDatRO choice is not kept here: callers pass it with every conversion.
struct Converter {
    std::unique_ptr<ProjTransform> fwd; // EPSG:4326 -> EPSG:3844, (lon, lat) -> (E, N)
    std::unique_ptr<ProjTransform> rev; // EPSG:3844 -> EPSG:4326, (E, N) -> (lon, lat)
    std::unique_ptr<TransDatRO> transdat;

    bool ready() const { return fwd && rev; }
    // Whether an official grid was found.
    bool provider_ok() const { return transdat && transdat->ok(); }
    // Whether the provider takes part: found, and chosen by the user.
    bool transdat_active(bool use_transdat) const { return provider_ok() && use_transdat; }

    // Both return false and fill `error` when PROJ fails for the point.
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

// Creates `fwd` and `rev`; on failure both stay null and `error` says why.
bool create_transforms(Converter &converter, QString *error);

// `use_transdat` is the user's TransDatRO choice.
RowOutcome convert_row(const Converter &converter, const RowTexts &row, Direction direction,
                       bool use_transdat);

// The texts of a converted row, made from its record: the result line and
// the copy text (name and numbers only, ready to paste into a point list).
QString result_line(const ResultRecord &record, Direction direction);
QString copy_text(const ResultRecord &record, Direction direction);

} // namespace velamira
