#pragma once
// Convert and its choices in the window: the direction bar with the two
// directions and the TransDatRO box, the follow-ups of a changed choice, and
// Convert itself on the session's rows.
#include "points/ui/window_context.h"

#include <QObject>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QVBoxLayout;

namespace velamira {

class ConversionController : public QObject {
    Q_OBJECT
public:
    explicit ConversionController(WindowContext &context);

    // The direction bar, added to `layout`; `add_right` fills its right end.
    void build_direction(QVBoxLayout *layout, const std::function<void(QHBoxLayout *)> &add_right);

    bool is_wgs_mode() const { return context_.session.is_wgs_mode(); }
    // Whether Convert uses the official transformation: a grid is usable and chosen.
    bool _transdat_active() const;
    // The file name of the official grid in use, if one could be read.
    std::optional<QString> grid_name() const;
    // Whether a grid can be used, without waiting: while the engine is
    // still being made, one is taken as found (the program ships one).
    bool grid_expected() const { return context_.engine_coming() || grid_name().has_value(); }

    // Converts every row; false when nothing converted. Silent: no status
    // message (the exports run it first).
    bool convert_all(bool silent = false);
    std::optional<ProjPoint> _wgs_to_stereo(double lon, double lat) const;
    std::optional<ProjPoint> _stereo_to_wgs(double east, double north) const;

    QCheckBox *chk_transdat = nullptr;
    QComboBox *cmb_order = nullptr; // the order of unlabelled Stereo70 text

    // The commands the window places: Convert, the two directions and the
    // TransDatRO choice, which follows the session's.
    QAction *act_convert;
    QAction *act_wgs2st;
    QAction *act_st2wgs;
    QAction *act_transdat;

private:
    void on_direction_change();
    void on_transdat_toggle();
    // The conversion `direction` with the user's TransDatRO choice.
    Transformation transformation(Direction direction) const;

    WindowContext &context_;
};

} // namespace velamira
