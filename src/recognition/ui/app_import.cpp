// Coordinates from the clipboard, the bulk box and text files, on App.
#include "app/ui/app.h"
#include "base/theme.h"
#include "base/ui/style.h"
#include "points/number_text.h"
#include "points/ui/point_table.h"
#include "recognition/bulk.h"
#include "recognition/import_rows.h"
#include "recognition/import_text.h"
#include "recognition/latlon.h"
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

namespace velamira {

namespace {

// The clipboard's text; empty when it holds nothing or no text (an image).
QString clipboard_text()
{
    return clean_entered_text(QGuiApplication::clipboard()->text());
}

// Asks for 6 decimals where the row fields get 8: the status line only confirms the point, the
// fields keep the finer value.
QString latlon_status(const QString &lead, const LatLon &p)
{
    return lead + fixed(p.lat, 6) + QStringLiteral(", ") + fixed(p.lon, 6);
}

} // namespace

void App::paste_into(PointRow &row)
{
    // Parsed before the row is touched, so a clipboard without coordinates leaves the row as it
    // was.
    const auto point = parse_latlon(clipboard_text());
    if (!point) {
        dialogs->warning(QStringLiteral("Google Maps"),
                         QStringLiteral("Nu am găsit coordonate în clipboard."));
        return;
    }
    row.var_a.set(fixed(point->lat, 8));
    row.var_b.set(fixed(point->lon, 8));
    // A name already in the row stays; an empty or all-blank one becomes the row's number, so
    // index 4 gives "5".
    if (row.var_name.get().trimmed().isEmpty())
        row.var_name.set(QString::number(row.index + 1));
    status(latlon_status(QStringLiteral("Lipit din Google Maps: "), *point));
}

void App::paste_new()
{
    // The clipboard is parsed before add_row, so a failed paste leaves no empty row behind.
    const auto point = parse_latlon(clipboard_text());
    if (!point) {
        dialogs->warning(QStringLiteral("Google Maps"),
                         QStringLiteral("Nu am găsit coordonate în clipboard.\n\nÎn Google Maps: "
                                        "clic-dreapta pe locație → apasă pe coordonatele afișate "
                                        "(se copiază), apoi revino aici."));
        return;
    }
    PointRow *row = add_row(true);
    row->var_a.set(fixed(point->lat, 8));
    row->var_b.set(fixed(point->lon, 8));
    row->var_name.set(QString::number(row->index + 1));
    status(latlon_status(QStringLiteral("Punct nou din Google Maps: "), *point));
}

void App::_build_bulk()
{
    auto *frame = new QWidget(root);
    auto *v = new QVBoxLayout(frame);
    v->setContentsMargins(18, 6, 18, 4);
    v->setSpacing(3);
    auto *top = new QHBoxLayout;
    QLabel *title = styled_label(
        QStringLiteral("Lipește mai multe coordonate aici (o linie = un punct, în orice format):"),
        palette().BROWN_SOFT, css_font(9, true), frame);
    top->addWidget(title, 1);
    QPushButton *button = flat_button(QStringLiteral("⮟ Descoperă și adaugă pe rânduri"),
                                      {.background = palette().TEAL,
                                       .text = QLatin1String(Theme::ON_TEAL),
                                       .font = css_font(9, true),
                                       .pad_x = 10,
                                       .pad_y = 4,
                                       .hover_background = palette().TEAL_SOFT},
                                      frame);
    connect(button, &QPushButton::clicked, this, [this] { import_bulk(); });
    top->addWidget(button);
    v->addLayout(top);

    // Kept as a BulkBox here because on_refused is a member of that class, not of QPlainTextEdit.
    // The box calls it when a pasted or dropped text has a line over the limit, and none of that
    // text is inserted.
    auto *box = new BulkBox(frame);
    box->on_refused = [this](const LongLine &line) {
        dialogs->warning(QStringLiteral("Import"),
                         long_line_message(QStringLiteral("din textul lipit"), line) +
                             QStringLiteral(" Nu l-am pus în casetă."));
    };
    bulk_text = box;
    // One line stands for one point, so a long line scrolls sideways instead of looking like
    // several.
    bulk_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    bulk_text->setAccessibleName(title->text());
    bulk_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2;"
                                            " border: 1px solid %3; font: 10pt 'Consolas';"
                                            " selection-background-color: %4; }"
                                            "QPlainTextEdit:focus { border: 1px solid %5; }")
                                 .arg(palette().FIELD_BG, palette().TEXT, palette().BORDER,
                                      palette().TEAL_SOFT, palette().BROWN));
    const int line = bulk_text->fontMetrics().lineSpacing();
    // Room for four lines plus the document's margin above and below: a line spacing of 16 and a
    // margin of 4 give 64 + 8 + 4 = 76 pixels.
    bulk_text->setFixedHeight(4 * line + 2 * int(bulk_text->document()->documentMargin()) + 4);
    bulk_text->setPlainText(
        QStringLiteral("# ex WGS84:  101 46.5670 26.9147 142.3 descriere\n"
                       "# ex Stereo70:  101 564814.331 646876.315 142.3 descriere"));
    v->addWidget(bulk_text);
    main_layout->addWidget(frame);
}

void App::import_bulk()
{
    // Read once, so that parsing the text and writing the rows below use the same mode.
    const bool wgs = is_wgs_mode();
    const std::vector<BulkItem> items = parse_bulk(clean_entered_text(bulk_text->toPlainText()),
                                                   wgs ? BulkMode::Wgs84 : BulkMode::Stereo);
    if (items.empty()) {
        dialogs->info(QStringLiteral("Import"), QStringLiteral("Nu am găsit coordonate în text."));
        return;
    }

    // Comes after the empty check, so text without points leaves the table alone, and before the
    // loop, so the new rows are added to a table already cleared of blank ones.
    session_->remove_blank_rows();

    for (const BulkItem &item : items) {
        PointRow *row = add_row(false);
        // The row has to exist first: imported_texts takes its index.
        const RowTexts texts =
            imported_texts(item, wgs ? BulkMode::Wgs84 : BulkMode::Stereo, row->index);
        row->var_name.set(texts.name);
        row->var_a.set(texts.a);
        row->var_b.set(texts.b);
        // An item without a height leaves the field as add_row made it.
        if (!texts.z.isEmpty())
            row->var_z.set(texts.z);
        row->var_desc.set(texts.desc);
    }
    // Runs once all the fields are filled, because auto_name looks at the coordinates as well as
    // the name.
    _autoname();
    status(QStringLiteral("Importat %1 puncte din text.").arg(items.size()));
    // The table is also the timer's context object: if it is destroyed within the 60 ms, Qt drops
    // the call and `t` is not used after its end.
    QTimer::singleShot(60, table_->table, [t = table_->table] { t->scroll_to_top(); });
}

void App::_autoname()
{
    // Goes over all rows of the session, not just those of the last import. A name is written only
    // when auto_name gives a different one.
    for (const auto &row : session_->rows()) {
        const QString name =
            auto_name(row->var_name.get(), row->var_a.get(), row->var_b.get(), row->index);
        if (name != row->var_name.get())
            row->var_name.set(name);
    }
}

void App::import_file()
{
    const QString path = dialogs->open_file(
        QStringLiteral("Importă fișier coordonate"),
        {{QStringLiteral("Text/CSV"), QStringLiteral("*.txt *.csv *.coo *.dat *.asc")},
         {QStringLiteral("Toate"), QStringLiteral("*.*")}});
    // An empty path means that the dialog was cancelled.
    if (path.isEmpty())
        return;
    _import_file_path(path);
}

void App::_import_file_path(const QString &path)
{
    QString error;
    // On failure the reason is in `error`, and the box and the table keep what they had.
    const std::optional<QString> text = read_import_file(path, &error);
    if (!text) {
        dialogs->error(QStringLiteral("Eroare fișier"), error);
        return;
    }
    // The limit is tested here because setPlainText below does not pass through
    // BulkBox::insertFromMimeData, which tests only pasted and dropped text. Without this a file
    // with an overlong line would reach the box and its slow layout.
    if (const auto line = first_line_longer_than(*text, BOX_LINE_LIMIT)) {
        dialogs->error(QStringLiteral("Eroare fișier"),
                       long_line_message(QStringLiteral("din fișierul „%1”").arg(path), *line));
        return;
    }
    // The box is the way in for files too: the text replaces what the box held, and import_bulk
    // reads it back from there.
    bulk_text->setPlainText(*text);
    import_bulk();
    // Set after import_bulk, so that the file's name replaces the point count that import_bulk
    // puts in the status line.
    status(QStringLiteral("Importat din: ") + QFileInfo(path).fileName());
}

} // namespace velamira
