/*
 * Keeps one row's five texts and its last result, and passes changes on to the row's widgets while
 * it has some. Setters store the new value first and then refresh through `view`, which is null
 * off screen. A result is held either as finished texts or as a conversion record, and
 * `converted_` decides which of the two the line, Copy and its button use.
 */
#include "points/ui/point_row.h"

#include "app/ui/app.h"
#include "base/theme.h"
#include "points/ui/point_table.h"
#include "points/ui/row_widget.h"

#include <QClipboard>
#include <QGuiApplication>

namespace velamira {

void TextVar::set(const QString &value)
{
    // Stored before the refresh, which reads the text back through the row.
    value_ = value;
    if (row_ && row_->view)
        row_->view->refresh();
}

PointRow::PointRow(App *app, int index) : app(app), index(index)
{
    // Until this link is made, set() only stores its text and refreshes nothing.
    for (Field f : {Field::name, Field::a, Field::b, Field::z, Field::desc})
        var(f).row_ = this;
}

PointRow::~PointRow()
{
    destroy();
}

TextVar &PointRow::var(Field field)
{
    switch (field) {
    case Field::name: return var_name;
    case Field::a: return var_a;
    case Field::b: return var_b;
    case Field::z: return var_z;
    case Field::desc: return var_desc;
    }
    return var_name;
}

namespace {

// Most texts have nothing to trim; sharing them avoids a call into Qt for each.
QString trim(const QString &s)
{
    // The empty test comes first because front() and back() need at least one character.
    if (s.isEmpty() || (!s.front().isSpace() && !s.back().isSpace()))
        return s;
    return s.trimmed();
}

} // namespace

std::array<QString, 5> PointRow::get_values() const
{
    return {trim(var_name.get()), trim(var_a.get()), trim(var_b.get()), trim(var_z.get()),
            trim(var_desc.get())};
}

void PointRow::set_result(const QString &text, const QString &copy, bool ok)
{
    // Makes result_line() and result_text() use the stored texts again; the numbers of an earlier
    // conversion stay behind unread.
    converted_ = false;
    copy_ = copy;
    line_ = text;
    ok_ = ok;
    if (view)
        view->refresh_result();
}

void PointRow::show_conversion(const ResultRecord &record, Direction direction)
{
    converted_ = true;
    ok_ = true;
    direction_ = direction;
    converted_record_.name = record.name;
    converted_record_.c1 = record.c1;
    converted_record_.c2 = record.c2;
    converted_record_.z = record.z;
    if (view)
        view->refresh_result();
}

QString PointRow::result_line() const
{
    return converted_ ? velamira::result_line(converted_record_, direction_) : line_;
}

QString PointRow::result_text() const
{
    return converted_ ? copy_text(converted_record_, direction_) : copy_;
}

QString PointRow::bg() const
{
    return index % 2 == 0 ? Theme::PANEL : Theme::PANEL_ALT;
}

void PointRow::copy_result()
{
    const QString text = result_text();
    if (text.isEmpty())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    app->status(QStringLiteral("Copiat: ") + text);
}

void PointRow::del()
{
    app->delete_row(this);
}

void PointRow::destroy()
{
    if (view && app->table)
        app->table->release(this);
}

} // namespace velamira
