/*
 * Brings points into the session from the clipboard, from the bulk box and from a file. The two
 * clipboard routes parse a single location, ask direction_for_incoming whether a WGS84 point can
 * go in, and then call add_points. A file takes the box's route: its text replaces the box's
 * content and import_bulk reads it from there. import_bulk leaves its note on skipped lines in
 * skipped_, which the file route puts into its own status. Until build_bulk has made the box, its
 * text reads as empty and setting it does nothing.
 */
#include "recognition/ui/import_controller.h"

#include "base/counted.h"
#include "base/theme.h"
#include "base/ui/command_action.h"
#include "base/ui/style.h"
#include "points/add_points.h"
#include "points/number_text.h"
#include "points/table_rows.h"
#include "points/ui/point_table.h"
#include "recognition/import_into_session.h"
#include "recognition/import_text.h"
#include "recognition/latlon.h"
#include "recognition/skipped_lines.h"
#include "recognition/text_decode.h"
#include "recognition/ui/bulk_box.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace velamira {

namespace {

// The clipboard's text; empty when it holds nothing or no text (an image).
QString clipboard_text()
{
    // The cleaning drops a leading byte-order mark and replaces unpaired surrogates, so
    // parse_latlon gets well-formed UTF-16.
    return clean_entered_text(QGuiApplication::clipboard()->text());
}

// Latitude comes first here, as in the text Google Maps copies; pasted() stores the two the other
// way round.
QString latlon_status(const QString &lead, const LatLon &p)
{
    return lead + fixed(p.lat, 6) + QStringLiteral(", ") + fixed(p.lon, 6);
}

// A location from a map: a WGS84 point, pasted once the table reads WGS84
// (direction_for_incoming).
IncomingPoints pasted(const LatLon &p)
{
    IncomingPoints out;
    out.system = SystemId::wgs84;
    // Longitude goes first, as the x of the pair, and there is no height: 46.567, 26.9147 is
    // stored as {26.9147, 46.567, nullopt}.
    out.points.push_back({{}, {p.lon, p.lat, std::nullopt}, {}});
    return out;
}

} // namespace

ImportController::ImportController(WindowContext &context, std::function<PointTable *()> table)
    : ctx_(context), table_(std::move(table))
{
    act_import_file = command_action(
        this, QStringLiteral("Importă fișier (TXT/CSV)…"), [this] { import_file(); },
        QStringLiteral("📂  Importă fișier"));
    act_paste_new =
        command_action(this, QStringLiteral("📍  Adaugă din Google Maps"), [this] { paste_new(); });
}

void ImportController::scroll_table_later(int ms, void (PointTable::*scroll)())
{
    // The table is looked up at the time of the call, and nothing happens without one. It is also
    // the timer's context object, so Qt drops the pending scroll if the table is destroyed before
    // `ms` have passed.
    if (PointTable *table = table_ ? table_() : nullptr)
        QTimer::singleShot(ms, table, [table, scroll] { (table->*scroll)(); });
}

void ImportController::paste_into(PointRow &row)
{
    const auto point = parse_latlon(clipboard_text());
    if (!point) {
        ctx_.dialogs.warning(QStringLiteral("Google Maps"),
                             QStringLiteral("Nu am găsit coordonate în clipboard."));
        return;
    }
    QString why;
    // This has to come before add_points, because pasted() yields a WGS84 point. On refusal `why`
    // holds the text for the user and the point is not added.
    if (!direction_for_incoming(ctx_.session, SystemId::wgs84, &why)) {
        ctx_.dialogs.warning(QStringLiteral("Google Maps"), why);
        return;
    }
    add_points(ctx_.session, pasted(*point), Placement::into_row, row.index);
    ctx_.status(latlon_status(QStringLiteral("Lipit din Google Maps: "), *point));
}

// Works as paste_into does, but appends a row instead of filling a given one, then scrolls down to
// it. Both refusals return before add_points, so they schedule no scroll.
void ImportController::paste_new()
{
    const auto point = parse_latlon(clipboard_text());
    if (!point) {
        ctx_.dialogs.warning(
            QStringLiteral("Google Maps"),
            QStringLiteral("Nu am găsit coordonate în clipboard.\n\nÎn Google "
                           "Maps: clic-dreapta pe locație → apasă pe "
                           "coordonatele afișate (se copiază), apoi revino aici."));
        return;
    }
    QString why;
    if (!direction_for_incoming(ctx_.session, SystemId::wgs84, &why)) {
        ctx_.dialogs.warning(QStringLiteral("Google Maps"), why);
        return;
    }
    add_points(ctx_.session, pasted(*point), Placement::append);
    scroll_table_later(50, &PointTable::scroll_to_bottom);
    ctx_.status(latlon_status(QStringLiteral("Punct nou din Google Maps: "), *point));
}

void ImportController::build_bulk(QVBoxLayout *layout)
{
    const Palette &palette = ctx_.palette();
    auto *frame = new QWidget(ctx_.window);
    auto *v = new QVBoxLayout(frame);
    v->setContentsMargins(18, 6, 18, 4);
    v->setSpacing(3);
    auto *top = new QHBoxLayout;
    QLabel *title = styled_label(
        QStringLiteral("Lipește mai multe coordonate aici (o linie = un punct, în orice format):"),
        palette.BROWN_SOFT, css_font(9, true), frame);
    top->addWidget(title, 1);
    QPushButton *button = flat_button(QStringLiteral("⮟ Descoperă și adaugă pe rânduri"),
                                      {.background = palette.TEAL,
                                       .text = QLatin1String(Theme::ON_TEAL),
                                       .font = css_font(9, true),
                                       .pad_x = 10,
                                       .pad_y = 4,
                                       .hover_background = palette.TEAL_SOFT},
                                      frame);
    connect(button, &QPushButton::clicked, this, [this] { import_bulk(); });
    top->addWidget(button);
    v->addLayout(top);

    auto *box = new BulkBox(frame);
    // The box only reports a refused paste; the wording and the dialog are supplied here. Both
    // callbacks capture `this`, so the controller must still exist whenever the box takes a paste.
    box->on_refused = [this](const LongLine &line) {
        ctx_.dialogs.warning(QStringLiteral("Import"),
                             long_line_message(QStringLiteral("din textul lipit"), line) +
                                 QStringLiteral(" Nu l-am pus în casetă."));
    };
    box->on_too_many_lines = [this](qsizetype lines) {
        ctx_.dialogs.warning(QStringLiteral("Import"),
                             too_many_lines_message(QStringLiteral("Caseta ar avea"), lines) +
                                 QStringLiteral(" Nu l-am pus în casetă."));
    };
    bulk_text_ = box;
    // Without wrapping, each line of text stays one row on screen, matching the rule of one point
    // per line.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setAccessibleName(title->text());
    // Arguments are matched by number, not by place in the text: the font is %6 although it stands
    // before %4 and %5, so it must stay last in the arg() list.
    box->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2;"
                                      " border: 1px solid %3; font: %6;"
                                      " selection-background-color: %4; }"
                                      "QPlainTextEdit:focus { border: 1px solid %5; }")
                           .arg(palette.FIELD_BG, palette.TEXT, palette.BORDER, palette.TEAL_SOFT,
                                palette.BROWN, css_font(10, false, QStringLiteral("Consolas"))));
    const int line = box->fontMetrics().lineSpacing();
    // Room for four lines, the document margin above and below, and 4 pixels more: a line spacing
    // of 15 and a margin of 4 give 60 + 8 + 4 = 72.
    box->setFixedHeight(4 * line + 2 * int(box->document()->documentMargin()) + 4);
    // These samples are real content, not placeholder text: box_text() returns them until they are
    // deleted or replaced.
    box->setPlainText(QStringLiteral("# ex WGS84:  101 46.5670 26.9147 142.3 descriere\n"
                                     "# ex Stereo70:  101 646876.315 564814.331 142.3 descriere"));
    v->addWidget(box);
    layout->addWidget(frame);
}

QString ImportController::box_text() const
{
    return bulk_text_ ? bulk_text_->toPlainText() : QString();
}

// BulkBox checks its limits in insertFromMimeData, which setPlainText does not go through, so they
// are not applied to text set here.
void ImportController::set_box_text(const QString &text)
{
    if (bulk_text_)
        bulk_text_->setPlainText(text);
}

// Returns false only when the table would get too many rows; text without a single point still
// returns true, after an info dialog. On false, skipped_ keeps its value from the import before,
// so callers must not use it then.
bool ImportController::import_bulk()
{
    const AddSummary summary =
        import_text_into_session(ctx_.session, box_text(), std::size_t(TABLE_ROW_LIMIT));
    // The message uses rows_refused as the number of rows the table would have had, not as the
    // number of points turned away.
    if (summary.rows_refused > 0) {
        ctx_.dialogs.warning(
            QStringLiteral("Import"),
            QStringLiteral("Tabelul ar avea %1 cu punctele din casetă; ține cel mult %2. "
                           "Golește tabelul sau adaugă mai puține puncte.")
                .arg(counted(std::int64_t(summary.rows_refused), QStringLiteral("rând"),
                             QStringLiteral("rânduri")),
                     counted(TABLE_ROW_LIMIT, QStringLiteral("rând"), QStringLiteral("rânduri"))));
        return false;
    }
    const std::size_t added = summary.added;
    // Set before the check for no points, so that the file route can name the skipped lines even
    // when nothing was added.
    skipped_ = skipped_lines_text(summary.skipped, summary.skipped_lines, summary.ambiguous,
                                  summary.ambiguous_lines);
    if (added == 0) {
        ctx_.dialogs.info(QStringLiteral("Import"),
                          QStringLiteral("Nu am găsit coordonate în text."));
        return true;
    }
    const QString imported =
        QStringLiteral("Importat ") +
        counted(std::int64_t(added), QStringLiteral("punct"), QStringLiteral("puncte")) +
        QStringLiteral(" din text");
    if (skipped_.isEmpty())
        ctx_.status(imported + u'.');
    else
        ctx_.status(QStringLiteral("%1; %2.").arg(imported, skipped_));
    scroll_table_later(60, &PointTable::scroll_to_top);
    return true;
}

void ImportController::import_file()
{
    const QString path = ctx_.dialogs.open_file(
        QStringLiteral("Importă fișier coordonate"),
        {{QStringLiteral("Text/CSV"), QStringLiteral("*.txt *.csv *.coo *.dat *.asc")},
         {QStringLiteral("Toate"), QStringLiteral("*.*")}});
    if (path.isEmpty())
        return;
    _import_file_path(path);
}

void ImportController::_import_file_path(const QString &path)
{
    QString error;
    std::optional<QString> text = read_box_file(path, &error);
    if (!text) {
        ctx_.dialogs.error(QStringLiteral("Eroare fișier"), error);
        return;
    }
    set_box_text(*text);
    text.reset(); // the box holds it now
    // On refusal import_bulk has already shown its dialog. The box keeps the file's text, so the
    // import can be tried again from there.
    if (!import_bulk())
        return;
    // Comes after the status import_bulk gave, so it has to carry the note on skipped lines again,
    // now next to the file's name without its folder.
    QString status = QStringLiteral("Importat din: ") + QFileInfo(path).fileName();
    if (!skipped_.isEmpty())
        status += QStringLiteral("; ") + skipped_ + u'.';
    ctx_.status(status);
}

} // namespace velamira
