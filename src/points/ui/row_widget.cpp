/*
 * Draws one table row: the mark, five fields and three buttons, with the result line beneath. The
 * same widgets serve many rows in turn: bind() points them at a row, and refresh() copies its
 * texts, result, mark, stripe and accessible names into them. The signal handlers look up `row_`
 * when they fire, so a click or typed text reaches the row bound at that moment. The mark is not
 * stored here but drawn from the session's selected index.
 */
#include "points/ui/row_widget.h"

#include "base/theme.h"
#include "base/ui/style.h"
#include "points/session.h"
#include "points/ui/point_table.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace velamira {

namespace {

// One style sheet per stripe colour, shared by every row of that parity: the
// colours of the fields, buttons and result line follow the active palette.
QString row_style(const Palette &pal, const QString &stripe)
{
    // `%1` is the stripe, repeated for the mark, the delete button and the result line so that
    // they blend into the row. The last rule matches the `ok` property that refresh_result() sets,
    // and the button rules match the names given to make_button().
    return QStringLiteral(
               "QFrame#row { background: %1; border: none; }"
               "QRadioButton { background: %1; spacing: 0; }"
               "QRadioButton::indicator { width: 12px; height: 12px; border-radius: 6px;"
               "  background: %2; border: 1px solid %6; }"
               "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5,"
               "  radius:0.5, fx:0.5, fy:0.5, stop:0 %3, stop:0.45 %3, stop:0.5 %2); }"
               "QLineEdit { background: %2; color: %4; border: 1px solid %6; padding: 2px;"
               "  font: %15; selection-background-color: %3; }"
               "QLineEdit:focus { border: 1px solid %5; }"
               "QPushButton#paste { background: %7; color: %12; border: none;"
               "  padding: 2px 6px; font: %16; }"
               "QPushButton#paste:hover { background: %3; }"
               "QPushButton#copy { background: %5; color: %13; border: none;"
               "  padding: 2px 6px; font: %16; }"
               "QPushButton#copy:hover { background: %8; }"
               "QPushButton#copy:disabled { background: %9; color: %10; }"
               "QPushButton#del { background: %1; color: %11; border: none;"
               "  font: %17; padding: 0 4px; }"
               "QPushButton#del:hover { color: %14; }"
               "QLabel#result { background: %1; font: %18; color: %3; }"
               "QLabel#result[ok=\"false\"] { color: %11; }")
        .arg(stripe, pal.FIELD_BG, pal.TEAL_SOFT, pal.TEXT, pal.BROWN, pal.BORDER, pal.TEAL,
             pal.BROWN_SOFT, pal.PANEL_ALT, pal.TEXT_DIM, pal.DANGER, QLatin1String(Theme::ON_TEAL),
             QLatin1String(Theme::ON_BROWN), QLatin1String(Theme::DELETE_HOVER),
             css_font(10, false, QStringLiteral("Consolas")), css_font(8, true), css_font(11, true),
             css_font(8, false, QStringLiteral("Consolas")));
}

QPushButton *make_button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setAccessibleName(text);
    return b;
}

} // namespace

RowWidget::RowWidget(PointTable *table, QWidget *parent, int parity) : QFrame(parent), table_(table)
{
    setObjectName(QStringLiteral("row"));
    // Styled before its children are made: each is measured in its own font,
    // not the desktop's, and polished once instead of again by the sheet.
    set_parity(parity);
    // _entry() fetches this layout back and casts it to a grid, so it must be installed before the
    // first field is made.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6); // 3 pixels each side of every cell
    grid->setVerticalSpacing(4);

    radio = new QRadioButton(this);
    // Qt's exclusion covers only buttons with the same parent, and each mark sits in its own row;
    // the session's index decides instead.
    radio->setAutoExclusive(false);
    // Keeps the mark out of the Tab order, in line with tab_chain(), which does not list it.
    radio->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(radio, 0, 0);
    // The table redraws every visible mark from `selected_index`, this one
    // too: a click on a set mark would otherwise clear it.
    connect(radio, &QRadioButton::clicked, this, [this] {
        if (row_)
            table_->session().set_selected_index(row_->index);
        else
            refresh_mark();
    });

    // The column numbers match the table's headings and the `i + 1` in refresh_accessible_names();
    // the last argument is a least width in average characters.
    e_name = _entry(Field::name, 1, 8);
    e_a = _entry(Field::a, 2, 15);
    e_b = _entry(Field::b, 3, 15);
    e_z = _entry(Field::z, 4, 8);
    e_desc = _entry(Field::desc, 5, 12);

    btn_paste = make_button(QStringLiteral("⮟ Maps"), "paste", this);
    btn_copy = make_button(QStringLiteral("⧉ Copy"), "copy", this);
    btn_del = make_button(QStringLiteral("✕"), "del", this);
    // Stays off until refresh_result() finds a row with something to copy.
    btn_copy->setEnabled(false);
    int column = 6;
    for (QPushButton *b : {btn_paste, btn_copy, btn_del}) {
        grid->addWidget(b, 0, column++);
        b->setFocusPolicy(Qt::StrongFocus);
    }
    // The commands may remove the row and so unbind these widgets.
    auto run = [this](const std::function<void(PointRow &)> &command) {
        // The row is looked up at the click, not when connecting, and is not touched after the
        // command returns. An empty command is skipped.
        if (row_ && command)
            command(*row_);
    };
    connect(btn_paste, &QPushButton::clicked, this, [this, run] { run(table_->commands().paste); });
    connect(btn_copy, &QPushButton::clicked, this, [this, run] { run(table_->commands().copy); });
    connect(btn_del, &QPushButton::clicked, this, [this, run] { run(table_->commands().remove); });

    lbl_result = new QLabel(this);
    lbl_result->setObjectName(QStringLiteral("result"));
    lbl_result->setContentsMargins(4, 0, 0, 4);
    lbl_result->setTextFormat(Qt::PlainText);
    // The height must not depend on the text, since the table measures a single set and places
    // every row by it.
    lbl_result->setFixedHeight(lbl_result->sizeHint().height() + 4);
    // Second grid line, from the name column to the delete button, leaving the space under the
    // mark free.
    grid->addWidget(lbl_result, 1, 1, 1, 8);

    for (int c = 1; c <= 5; ++c)
        grid->setColumnStretch(c, 1);
    grid->setContentsMargins(8, 4, 8, 0);
}

QLineEdit *RowWidget::_entry(Field f, int column, int width)
{
    auto *e = new QLineEdit(this);
    e->setFrame(false);
    e->ensurePolished(); // the style sheet's font, for the measure below
    e->setMinimumWidth(e->fontMetrics().averageCharWidth() * width);
    auto *grid = static_cast<QGridLayout *>(layout());
    grid->addWidget(e, 0, column);
    // textEdited reports only what the user types, so the setText() in refresh_field() does not
    // come back here as an edit.
    connect(e, &QLineEdit::textEdited, this, [this, f](const QString &text) {
        if (row_)
            row_->var(f).edit(text);
    });
    return e;
}

QLineEdit *RowWidget::field(Field f) const
{
    switch (f) {
    case Field::name: return e_name;
    case Field::a: return e_a;
    case Field::b: return e_b;
    case Field::z: return e_z;
    case Field::desc: return e_desc;
    }
    return e_name;
}

void RowWidget::set_parity(int parity)
{
    // Setting a style sheet makes Qt style the row and its children again, which would be wasted
    // on every refresh while scrolling.
    if (parity == parity_)
        return;
    parity_ = parity;
    const Palette &pal = Theme::palette(table_->session().theme_name());
    setStyleSheet(row_style(pal, parity == 0 ? pal.PANEL : pal.PANEL_ALT));
}

void RowWidget::bind(PointRow *row)
{
    // With null the old texts stay in the fields; the table hides the set, and the next bind
    // overwrites them.
    row_ = row;
    if (row)
        refresh();
}

void RowWidget::refresh()
{
    // The field and result steps below use the row without a check of their own, so they may run
    // only while one is bound.
    if (!row_)
        return;
    set_parity(row_->index % 2);
    for (Field f : {Field::name, Field::a, Field::b, Field::z, Field::desc})
        refresh_field(f);
    refresh_result();
    refresh_mark();
    refresh_accessible_names();
}

void RowWidget::refresh_field(Field f)
{
    QLineEdit *e = field(f);
    const QString &value = row_->var(f).get();
    // setText() moves the cursor to the end and drops the undo history, so a field being typed in
    // is left alone when it already holds the value.
    if (e->text() != value)
        e->setText(value);
}

void RowWidget::refresh_result()
{
    const QString line = row_->result_line();
    lbl_result->setText(line);
    lbl_result->setAccessibleName(line);
    // A property never set reads as false, which would look like an unchanged error; isValid()
    // makes the first result go through. Qt does not reapply property selectors by itself, so the
    // label is unpolished and polished to take the new colour.
    if (lbl_result->property("ok").toBool() != row_->result_ok() ||
        !lbl_result->property("ok").isValid()) {
        lbl_result->setProperty("ok", row_->result_ok());
        lbl_result->style()->unpolish(lbl_result);
        lbl_result->style()->polish(lbl_result);
    }
    btn_copy->setEnabled(row_->copy_enabled());
}

void RowWidget::refresh_mark()
{
    // An unbound set shows no mark.
    radio->setChecked(row_ && table_->session().selected_index() == row_->index);
}

void RowWidget::refresh_accessible_names()
{
    // Rows are counted from 1 for the user: the name field of the row at index 4 is announced as
    // "Cod/Nume 5".
    const QString number = QString::number(row_->index + 1);
    const Field fields[] = {Field::name, Field::a, Field::b, Field::z, Field::desc};
    for (int i = 0; i < 5; ++i)
        field(fields[i])->setAccessibleName(column_heading(i + 1, table_->session().direction()) +
                                            u' ' + number);
    radio->setAccessibleName(QStringLiteral("Rând ") + number);
}

QList<QWidget *> RowWidget::tab_chain() const
{
    // In the order of the columns. The table steps through this list and takes its first or last
    // entry when entering a row, so it must never be empty. A disabled Copy is left out because it
    // cannot take the focus.
    QList<QWidget *> chain{e_name, e_a, e_b, e_z, e_desc, btn_paste};
    if (btn_copy->isEnabled())
        chain << btn_copy;
    chain << btn_del;
    return chain;
}

} // namespace velamira
