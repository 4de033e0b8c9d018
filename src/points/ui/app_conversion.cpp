// Conversion on App: the PROJ operations, the direction bar and Convert.
#include "app/ui/app.h"
#include "base/resources.h"
#include "base/theme.h"
#include "base/ui/style.h"
#include "points/convert_session.h"
#include "points/ui/point_table.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

namespace velamira {

void App::_build_transformers()
{
    // Start from an empty Converter, so that without PROJ no operation or grid of an earlier call
    // stays in use.
    converter_ = Converter{};
    if (!components.proj)
        return;
    // The official grid is looked for beside the executable, then among the
    // packaged resources when those live elsewhere; the national grid shipped
    // with the program serves when TransDatRO's own is not there. It is read
    // while PROJ makes its operations.
    std::future<OfficialSearch> search = start_official_search({_resource_dir(), _bundle_dir()});
    QString error;
    if (!create_transforms(converter_, &error)) {
        std::fprintf(stderr, "PROJ: crearea transformărilor a eșuat: %s\n",
                     error.toUtf8().constData());
        return;
    }
    // get() waits for the search to finish and may be called only once, so the notes and the
    // provider are both taken from `found`.
    OfficialSearch found = search.get();
    for (const QString &note : found.notes)
        std::fprintf(stderr, "%s\n", note.toUtf8().constData());
    converter_.transdat = std::move(found.provider);
    // The provider only borrows the forward operation, which converter_ goes on owning. Whoever
    // replaces converter_.fwd has to set this pointer again, or it would point to a destroyed
    // operation.
    if (converter_.transdat)
        converter_.transdat->base_fwd = converter_.fwd.get();
}

std::optional<QString> App::grid_name() const
{
    // Asked before transdat is dereferenced, as the search may have come back without a provider.
    if (!converter_.provider_ok())
        return std::nullopt;
    return converter_.transdat->grid_name;
}

bool App::is_wgs_mode() const
{
    return session_->is_wgs_mode();
}

bool App::_transdat_active() const
{
    return converter_.transdat_active(session_->use_transdat());
}

void App::_build_direction()
{
    auto *bar = new QWidget(root);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(18, 8, 18, 2);
    h->setSpacing(0);
    h->addWidget(
        styled_label(QStringLiteral("Direcție:"), palette().BROWN_SOFT, css_font(10, true), bar));
    h->addSpacing(10);

    // One sheet for the radio buttons and the box. %1 is the widget class, %5 serves both as hover
    // text and as checked fill, and %8 is a free slot inside the indicator's rule: the radio
    // buttons pass a 6px radius there, half of the 12px width, to make it round, and the box
    // passes nothing.
    const QString check_style =
        QStringLiteral("%1 { background: %2; color: %3; font: %4; spacing: 6px; }"
                       "%1:hover { color: %5; }"
                       "%1::indicator { width: 12px; height: 12px; background: %6;"
                       " border: 1px solid %7; %8 }"
                       "%1::indicator:checked { background: %5; }");
    // This lambda runs only while the bar is built, so it may capture by reference. The handlers
    // it connects outlive the function and therefore copy `value` and `r`.
    auto mkradio = [&](const QString &text, Direction value) {
        auto *r = new QRadioButton(text, bar);
        r->setStyleSheet(check_style.arg(QStringLiteral("QRadioButton"), palette().BG,
                                         palette().TEXT, css_font(10), palette().TEAL_SOFT,
                                         palette().FIELD_BG, palette().BORDER,
                                         QStringLiteral("border-radius: 6px;")));
        r->setCursor(Qt::PointingHandCursor);
        r->setAccessibleName(text);
        r->setChecked(session_->direction() == value);
        // A click on the direction already chosen still runs the follow-up.
        connect(r, &QRadioButton::clicked, this, [this, value] { session_->set_direction(value); });
        // The button is the connection's context object, so the connection ends with it when the
        // bar is destroyed. setChecked() does not emit clicked(), so following the session here
        // does not call set_direction() again.
        connect(session_, &Session::direction_changed, r,
                [r, value](Direction d) { r->setChecked(d == value); });
        h->addSpacing(6);
        h->addWidget(r);
        h->addSpacing(6);
        return r;
    };
    mkradio(QStringLiteral("WGS84  →  Stereo70"), Direction::wgs2st);
    mkradio(QStringLiteral("Stereo70  →  WGS84"), Direction::st2wgs);

    const bool usable = converter_.provider_ok();
    // Done before the box is created, so that the box reads the corrected choice when its tick is
    // set below.
    if (!usable && session_->use_transdat())
        session_->set_use_transdat(false); // a choice that cannot take effect
    chk_transdat = new QCheckBox(QStringLiteral("Folosește TransDatRO (ANCPI)"), bar);
    chk_transdat->setStyleSheet(check_style.arg(QStringLiteral("QCheckBox"), palette().BG,
                                                usable ? palette().TEAL_SOFT : palette().TEXT_DIM,
                                                css_font(9, true),
                                                usable ? palette().TEAL_SOFT : palette().TEXT_DIM,
                                                palette().FIELD_BG, palette().BORDER, QString()));
    chk_transdat->setCursor(Qt::PointingHandCursor);
    chk_transdat->setAccessibleName(chk_transdat->text());
    chk_transdat->setChecked(session_->use_transdat());
    chk_transdat->setEnabled(usable);
    connect(chk_transdat, &QCheckBox::clicked, this,
            [this](bool on) { session_->set_use_transdat(on); });
    // Follows choices made elsewhere. The click handler above listens to clicked(), which
    // setChecked() does not emit, so the two connections do not feed each other.
    connect(session_, &Session::use_transdat_changed, chk_transdat,
            [this](bool on) { chk_transdat->setChecked(on); });
    h->addSpacing(20);
    h->addWidget(chk_transdat);
    h->addSpacing(6);
    h->addStretch(1);

    // The caption names the theme a click leads to, not the one in force: in dark mode the button
    // reads "Light".
    btn_theme = flat_button(palette().MODE == QLatin1String("dark") ? QStringLiteral("☀  Light")
                                                                    : QStringLiteral("🌙  Dark"),
                            {.background = palette().PANEL,
                             .text = palette().TEXT,
                             .font = css_font(9, true),
                             .pad_x = 12,
                             .pad_y = 4,
                             .hover_background = palette().PANEL_ALT,
                             .hover_text = palette().TEAL_SOFT},
                            bar);
    connect(btn_theme, &QPushButton::clicked, this, [this] { toggle_theme(); });
    h->addWidget(btn_theme);
    main_layout->addWidget(bar);
}

void App::on_direction_change()
{
    // The lines shown were computed for the direction chosen before, and would read as results of
    // the new one.
    session_->clear_row_results();
    status(QStringLiteral("Direcție: ") + (is_wgs_mode() ? QStringLiteral("WGS84 → Stereo70")
                                                         : QStringLiteral("Stereo70 → WGS84")));
}

void App::on_transdat_toggle()
{
    // The choice and its effect are tested apart. With the choice on but no usable grid,
    // _transdat_active() is false and the last message says that the standard transformation
    // serves. The box is disabled in that state, so it is reached when something other than a
    // click on the box turns the choice on.
    if (!session_->use_transdat())
        status(QStringLiteral("TransDatRO dezactivat — transformare standard."));
    else if (_transdat_active())
        status(QStringLiteral("TransDatRO activat — transformare ANCPI."));
    else
        status(QStringLiteral("TransDatRO activat, dar nicio grilă oficială nu e disponibilă — "
                              "transformare standard."));
    _update_precision_label();
    // Result lines computed with the other method no longer match the choice, so they go even
    // though the rows' inputs are unchanged.
    session_->clear_row_results();
}

std::optional<ProjPoint> App::_wgs_to_stereo(double lon, double lat)
{
    // Points go in as x, y: longitude before latitude, the reverse of the usual spoken order, and
    // come out as east, north. The test of fwd comes first, so a call without a forward operation
    // gives nullopt. The null argument drops the reason for a failure, as the caller learns only
    // that there is no result.
    ProjPoint out;
    if (!converter_.fwd ||
        !converter_.wgs_to_stereo({lon, lat}, out, session_->use_transdat(), nullptr))
        return std::nullopt;
    return out;
}

std::optional<ProjPoint> App::_stereo_to_wgs(double east, double north)
{
    // The mirror of _wgs_to_stereo(): east, north go in, and x of the result is the longitude, y
    // the latitude.
    ProjPoint out;
    if (!converter_.rev ||
        !converter_.stereo_to_wgs({east, north}, out, session_->use_transdat(), nullptr))
        return std::nullopt;
    return out;
}

bool App::convert_all(bool silent)
{
    // This dialog appears even when `silent` is true; that flag holds back only the status texts
    // below.
    if (!converter_.ready()) {
        dialogs->error(QStringLiteral("PROJ lipsește"),
                       QStringLiteral("Biblioteca de coordonate PROJ nu este instalată sau nu "
                                      "își găsește baza de date.\n\nInstalează: sudo apt install "
                                      "libproj25 proj-data"));
        return false;
    }
    // Works on the session's rows directly; only the counts come back, for the message and the
    // return value.
    const ConvertSummary done = convert_session(*session_, converter_, converter_pool_);
    if (!silent) {
        if (done.converted == 0) {
            status(QStringLiteral("Niciun punct valid de convertit."));
        } else {
            // Errors are mentioned only beside a success: 5 converted and 2 failed give
            // "Convertite 5 puncte · 2 erori", while 0 converted gives the message above whatever
            // the number of errors.
            QString text = QStringLiteral("Convertite %1 puncte").arg(done.converted);
            if (done.errors > 0)
                text += QStringLiteral(" · %1 erori").arg(done.errors);
            status(text + QStringLiteral(". Apasă „Copy” pe orice rând pentru a copia."));
        }
    }
    // True as soon as one row was converted, even if others failed. Callers that need every row
    // converted cannot rely on this value.
    return done.converted > 0;
}

} // namespace velamira
