/*
 * Keeps a row's texts and its result in step. A result is held either as ready texts or, after
 * show_conversion(), as a record formatted on request; converted_ decides which of the two
 * result_line() and result_text() use. Changes reach the session through changed(), which stays
 * silent while the session's signals are blocked.
 */
#include "points/point_row.h"

#include "points/session.h"

namespace velamira {

bool TextVar::store(const QString &value)
{
    // Worked out before value_ is overwritten. Texts are compared, not numbers: "5" over "5" keeps
    // the result, "5.0" over "5" clears it.
    const bool stale = row_ && this != &row_->var_desc && value != value_ && row_->has_result();
    value_ = value;
    if (stale) {
        row_->converted_ = false;
        row_->line_.clear();
        row_->copy_.clear();
        row_->ok_ = true;
    }
    return stale;
}

void TextVar::set(const QString &value)
{
    store(value);
    if (row_)
        row_->changed();
}

// row_ needs no null check here, since store() returns true only when it is set.
void TextVar::edit(const QString &value)
{
    // The field shows the text already; only a cleared result is news.
    if (store(value))
        row_->changed();
}

PointRow::PointRow(Session *session, int index) : index(index), session_(session)
{
    for (Field f : {Field::name, Field::a, Field::b, Field::z, Field::desc})
        var(f).row_ = this;
}

TextVar &PointRow::var(Field field)
{
    // as_const picks the const overload; without it this function would call itself forever.
    return const_cast<TextVar &>(std::as_const(*this).var(field));
}

const TextVar &PointRow::var(Field field) const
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
    // The empty test must come first, as front() and back() need at least one character.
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

RowTexts PointRow::texts() const
{
    auto v = get_values();
    return RowTexts{std::move(v[0]), std::move(v[1]), std::move(v[2]),
                    std::move(v[3]), std::move(v[4]), index};
}

bool PointRow::blank() const
{
    return var_name.get().trimmed().isEmpty() && var_a.get().trimmed().isEmpty() &&
           var_b.get().trimmed().isEmpty();
}

void PointRow::set_result(const QString &text, const QString &copy, bool ok)
{
    // Otherwise the record of an earlier conversion would keep hiding the new texts.
    converted_ = false;
    reason_.clear();
    copy_ = copy;
    line_ = text;
    ok_ = ok;
    changed();
}

void PointRow::show_failure(const QString &reason)
{
    set_result(QStringLiteral("✕ ") + reason, {}, false);
    // Set after set_result(), which clears reason_.
    reason_ = reason;
}

void PointRow::show_conversion(const ResultRecord &record, const CoordinateSystem &system)
{
    converted_ = true;
    ok_ = true;
    // Only the address is kept, so the system must outlive the result; those from
    // coordinate_system() are constants that last for the whole run.
    system_ = &system;
    converted_record_.name = record.name;
    converted_record_.point = record.point;
    changed();
}

QString PointRow::result_line() const
{
    return converted_ ? velamira::result_line(converted_record_, *system_) : line_;
}

QString PointRow::result_text() const
{
    return converted_ ? copy_text(converted_record_, *system_) : copy_;
}

void PointRow::changed()
{
    // Work on many rows blocks the session's signals; skipping the call
    // then keeps a long import or conversion cheap.
    if (session_ && !session_->signalsBlocked())
        session_->row_changed(index);
}

} // namespace velamira
