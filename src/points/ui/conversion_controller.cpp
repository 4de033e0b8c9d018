/*
 * Turns the direction, the TransDatRO choice and the Convert command into session changes and
 * conversions. Controls do not act on each other: a button, box or action calls a Session setter,
 * and the signal that follows updates the widgets and runs the follow-ups connected in the
 * constructor. Those empty the rows' result lines, which belong to the earlier choice, and write a
 * status text. Single points go through a Transformation made on demand, the whole table through
 * convert_session(). The bar can be built again, since its connections end with its widgets.
 */
#include "points/ui/conversion_controller.h"

#include "base/counted.h"
#include "base/ui/command_action.h"
#include "base/ui/style.h"
#include "points/convert_session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velamira {

ConversionController::ConversionController(WindowContext &context) : context_(context)
{
    // The follow-ups of the two choices, whoever makes them: the direction
    // bar, the menu, a loaded profile or a KML import. Connected once, as
    // the session outlives every rebuild of the widgets.
    connect(&context_.session, &Session::direction_changed, this,
            [this] { on_direction_change(); });
    connect(&context_.session, &Session::use_transdat_changed, this,
            [this] { on_transdat_toggle(); });

    // Capturing this reference by reference in the actions below binds them to the Session itself,
    // not to the local name, so they stay valid after the constructor returns. They do require the
    // session to outlive the actions.
    Session &session = context_.session;
    act_convert =
        command_action(this, QStringLiteral("🔄  Convertește"), [this] { convert_all(false); });
    // Plain commands: a choice of the direction already in force still runs
    // its follow-up.
    act_wgs2st = command_action(this, QStringLiteral("WGS84 → Stereo70"),
                                [&session] { session.set_direction(Direction::wgs2st); });
    act_st2wgs = command_action(this, QStringLiteral("Stereo70 → WGS84"),
                                [&session] { session.set_direction(Direction::st2wgs); });
    // Enabled even when no grid was found (the direction bar's box is then
    // disabled).
    act_transdat = command_action(this, QStringLiteral("Folosește TransDatRO (ANCPI)"),
                                  [&session](bool on) { session.set_use_transdat(on); });
    // The action is a second view of the same choice as the bar's box. The connection below keeps
    // its tick right when the box or another caller changes it.
    act_transdat->setCheckable(true);
    act_transdat->setChecked(session.use_transdat());
    connect(&session, &Session::use_transdat_changed, act_transdat,
            [this](bool on) { act_transdat->setChecked(on); });
}

// Made afresh for each call, so the engine and the TransDatRO choice of that moment count. Do not
// keep the result across a change of either.
Transformation ConversionController::transformation(Direction direction) const
{
    return chosen_transformation(context_.engine(), direction, context_.session.use_transdat());
}

bool ConversionController::_transdat_active() const
{
    if (context_.engine_coming())
        return context_.session.use_transdat(); // the grid ships with the program
    // official() is more than the user's choice: Transformation sets it only if the engine also
    // has a usable grid. With the choice on and no grid this returns false.
    return transformation(context_.session.direction()).official();
}

std::optional<QString> ConversionController::grid_name() const
{
    const Converter &engine = context_.engine();
    if (!engine.provider_ok())
        return std::nullopt;
    return engine.transdat->grid_name;
}

// `add_right` must hold a callable, as calling an empty std::function throws. It is called once,
// before this method returns, so it may refer to the caller's locals.
void ConversionController::build_direction(QVBoxLayout *layout,
                                           const std::function<void(QHBoxLayout *)> &add_right)
{
    const Palette &pal = context_.palette();
    Session &session = context_.session;
    auto *bar = new QWidget(context_.window);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(18, 8, 18, 2);
    h->setSpacing(0);
    h->addWidget(
        styled_label(QStringLiteral("Direcție:"), pal.BROWN_SOFT, css_font(10, true), bar));
    h->addSpacing(10);

    // %5 colours both the hover text and the checked fill, and %8 is extra text inside the
    // indicator's rule. Radio buttons and box each append a later :checked rule with the same
    // selector, which overrides the plain fill given here.
    const QString check_style =
        QStringLiteral("%1 { background: %2; color: %3; font: %4; spacing: 6px; }"
                       "%1:hover { color: %5; }"
                       "%1::indicator { width: 12px; height: 12px; background: %6;"
                       " border: 1px solid %7; %8 }"
                       "%1::indicator:checked { background: %5; }");
    auto mkradio = [&](const QString &text, Direction value) {
        // The gradient reaches from the centre to half the indicator's width and stays solid up to
        // 0.45 of that: on 12px, a dot about 5px across. The short step from 0.45 to 0.5 smooths
        // its edge.
        auto *r = new QRadioButton(text, bar);
        // The chosen direction shows a dot, as the rows' marks do: a filled
        // circle alone reads as empty where the fill is light (Mono).
        r->setStyleSheet(check_style.arg(QStringLiteral("QRadioButton"), pal.BG, pal.TEXT,
                                         css_font(10), pal.TEAL_SOFT, pal.FIELD_BG, pal.BORDER,
                                         QStringLiteral("border-radius: 6px;")) +
                         QStringLiteral("QRadioButton::indicator:checked {"
                                        " background: qradialgradient(cx:0.5, cy:0.5, radius:0.5,"
                                        " fx:0.5, fy:0.5, stop:0 %1, stop:0.45 %1, stop:0.5 %2); }")
                             .arg(pal.TEAL_SOFT, pal.FIELD_BG));
        r->setCursor(Qt::PointingHandCursor);
        r->setAccessibleName(text);
        r->setChecked(session.direction() == value);
        // A click on the direction already chosen still runs the follow-up.
        connect(r, &QRadioButton::clicked, this,
                [&session, value] { session.set_direction(value); });
        // Tied to the button's lifetime, so a rebuilt bar leaves no handler for a destroyed
        // button. setChecked() does not emit clicked(), so the session is not set a second time.
        connect(&session, &Session::direction_changed, r,
                [r, value](Direction d) { r->setChecked(d == value); });
        h->addSpacing(6);
        h->addWidget(r);
        h->addSpacing(6);
        return r;
    };
    for (const Direction d : {Direction::wgs2st, Direction::st2wgs})
        mkradio(
            QStringLiteral("%1  →  %2")
                .arg(QLatin1String(source_system(d).name), QLatin1String(target_system(d).name)),
            d);

    // The order of unlabelled Stereo70 text, beside the direction it reads.
    h->addSpacing(14);
    h->addWidget(
        styled_label(QStringLiteral("Ordine Stereo70:"), pal.BROWN_SOFT, css_font(9, true), bar));
    h->addSpacing(6);
    // List positions double as AxisOrder values: the handlers below cast the index to the enum and
    // back. The items must therefore be added in the order of the enumerators' values, and a new
    // order has to keep to that.
    cmb_order = new QComboBox(bar);
    for (const AxisOrder o : {AxisOrder::east_north, AxisOrder::north_east})
        cmb_order->addItem(QString::fromUtf8(axis_order_label(o)), int(o));
    cmb_order->setAccessibleName(QStringLiteral("Ordine Stereo70"));
    cmb_order->setToolTip(QStringLiteral(
        "Ordinea numerelor Stereo70 fără etichete, la lipire, import și în fișierele TXT/CSV "
        "scrise. Est = Y, Nord = X."));
    cmb_order->setStyleSheet(QStringLiteral("QComboBox { background: %1; color: %2; font: %3;"
                                            " border: 1px solid %4; padding: 1px 6px; }")
                                 .arg(pal.FIELD_BG, pal.TEXT, css_font(9), pal.BORDER));
    cmb_order->setCurrentIndex(int(session.stereo_order()));
    // activated() fires for the user's choice only, not for setCurrentIndex(), so the connection
    // that follows the session cannot loop back here.
    connect(cmb_order, &QComboBox::activated, this,
            [&session](int index) { session.set_stereo_order(AxisOrder(index)); });
    connect(&session, &Session::stereo_order_changed, cmb_order,
            [this](AxisOrder o) { cmb_order->setCurrentIndex(int(o)); });
    h->addWidget(cmb_order);

    // While the engine is still coming the grid counts as usable, and the test stops there without
    // looking at the converter. The box is then enabled from the start.
    const bool usable = context_.engine_coming() || context_.converter.provider_ok();
    // If the choice was on, this runs on_transdat_toggle() at once through the constructor's
    // connection: the status reports the standard transformation and the result lines are emptied
    // before the new box exists. The box then starts unticked.
    if (!usable && session.use_transdat())
        session.set_use_transdat(false); // a choice that cannot take effect
    chk_transdat = new QCheckBox(QStringLiteral("Folosește TransDatRO (ANCPI)"), bar);
    chk_transdat->setStyleSheet(
        check_style.arg(QStringLiteral("QCheckBox"), pal.BG, usable ? pal.TEAL_SOFT : pal.TEXT_DIM,
                        css_font(9, true), usable ? pal.TEAL_SOFT : pal.TEXT_DIM, pal.FIELD_BG,
                        pal.BORDER, QString()) +
        QStringLiteral("QCheckBox::indicator:checked { background: %1; border-color: %1;"
                       " image: url(%2); }")
            .arg(pal.TEAL, QLatin1String(TICK_IMAGE)));
    chk_transdat->setCursor(Qt::PointingHandCursor);
    chk_transdat->setAccessibleName(chk_transdat->text());
    chk_transdat->setChecked(session.use_transdat());
    chk_transdat->setEnabled(usable);
    connect(chk_transdat, &QCheckBox::clicked, this,
            [&session](bool on) { session.set_use_transdat(on); });
    // Brings the box in line with the menu action and other callers. The context object is the box
    // itself, so the handler ends with it.
    connect(&session, &Session::use_transdat_changed, chk_transdat,
            [this](bool on) { chk_transdat->setChecked(on); });
    h->addSpacing(20);
    h->addWidget(chk_transdat);
    h->addSpacing(6);
    h->addStretch(1);

    // Called after the stretch, so whatever it adds is pushed to the bar's right end.
    add_right(h);
    layout->addWidget(bar);
}

void ConversionController::on_direction_change()
{
    // set_direction() stores the value before it emits, so the systems named in the status text
    // below are already the new ones. Choosing the direction in force again also empties the
    // lines.
    context_.session.clear_row_results();
    const Session &session = context_.session;
    context_.status(QStringLiteral("Direcție: %1 → %2")
                        .arg(QLatin1String(session.source_system().name),
                             QLatin1String(session.target_system().name)));
}

void ConversionController::on_transdat_toggle()
{
    // Three outcomes: choice off; choice on and in effect; choice on without a usable grid. The
    // last can come from the menu action, which stays enabled when the box is not.
    if (!context_.session.use_transdat())
        context_.status(QStringLiteral("TransDatRO dezactivat — transformare standard."));
    else if (_transdat_active())
        context_.status(QStringLiteral("TransDatRO activat — transformare ANCPI."));
    else
        context_.status(
            QStringLiteral("TransDatRO activat, dar nicio grilă oficială nu e disponibilă — "
                           "transformare standard."));
    context_.session.clear_row_results();
}

std::optional<ProjPoint> ConversionController::_wgs_to_stereo(double lon, double lat) const
{
    // Point takes east before north, so longitude goes first, and the height is left empty. The
    // full checks of convert() apply: a latitude of 95 fails its ±90 test and gives nullopt, as
    // does an engine that is not ready. The reason is dropped.
    Point out;
    if (!transformation(Direction::wgs2st).convert({lon, lat, {}}, out, nullptr))
        return std::nullopt;
    return ProjPoint{out.east, out.north};
}

std::optional<ProjPoint> ConversionController::_stereo_to_wgs(double east, double north) const
{
    // In the result `east` holds the longitude and `north` the latitude, so the returned x, y are
    // in the order _wgs_to_stereo() takes.
    Point out;
    if (!transformation(Direction::st2wgs).convert({east, north, {}}, out, nullptr))
        return std::nullopt;
    return ProjPoint{out.east, out.north};
}

bool ConversionController::convert_all(bool silent)
{
    // Checked before any row is touched, so a failure here leaves earlier results in place. The
    // dialog is shown even for a silent call.
    if (!context_.engine().ready()) {
        context_.dialogs.error(
            QStringLiteral("PROJ lipsește"),
            QStringLiteral("Biblioteca de coordonate PROJ nu este instalată sau nu "
                           "își găsește baza de date.\n\nInstalează: sudo apt install "
                           "libproj25 proj-data"));
        return false;
    }
    const ConvertSummary done =
        convert_session(context_.session, context_.converter, context_.pool);
    if (!silent) {
        if (done.converted == 0) {
            context_.status(QStringLiteral("Niciun punct valid de convertit."));
        } else {
            // The verb and the noun both follow the number: one point takes "Convertit" and
            // "punct", several take "Convertite" and "puncte". The F8 hint is added only if some
            // row failed.
            QString text = (done.converted == 1 ? QStringLiteral("Convertit ")
                                                : QStringLiteral("Convertite ")) +
                           counted(std::int64_t(done.converted), QStringLiteral("punct"),
                                   QStringLiteral("puncte"));
            if (done.errors > 0)
                text += QStringLiteral(" · ") +
                        counted(std::int64_t(done.errors), QStringLiteral("eroare"),
                                QStringLiteral("erori")) +
                        QStringLiteral(" — F8: următoarea eroare");
            context_.status(text + QStringLiteral(". Apasă „Copy” pe orice rând pentru a copia."));
        }
    }
    // One converted row is enough for true, so a caller cannot read it as "no errors".
    return done.converted > 0;
}

} // namespace velamira
