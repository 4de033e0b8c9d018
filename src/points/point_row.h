#pragma once
// One row of the point table as data: five texts, its position and what its
// result line shows. The table's widgets show the rows on screen and follow
// the session's signals.
#include "points/converter.h"

#include <QString>
#include <array>

namespace velamira {

class PointRow;
class Session;

enum class Field { name, a, b, z, desc };

// One of the five texts of a row. set() tells the session, so the widgets
// showing the row follow; edit() is for those widgets themselves. A new
// name, coordinate or height makes the row's result stale, so either clears
// it; the description is not part of the point.
class TextVar {
public:
    const QString &get() const { return value_; }
    void set(const QString &value);
    // Takes a text typed into the row's field, which shows it already.
    void edit(const QString &value);

private:
    friend class PointRow;
    // Stores `value`; true when the row's result was cleared for it.
    bool store(const QString &value);
    QString value_;
    PointRow *row_ = nullptr;
};

class PointRow {
public:
    PointRow(Session *session, int index);
    PointRow(const PointRow &) = delete;
    PointRow &operator=(const PointRow &) = delete;

    int index; // position in Session::rows, kept current by the session
    TextVar var_name, var_a, var_b, var_z, var_desc;

    TextVar &var(Field field);
    const TextVar &var(Field field) const;
    // Name, A, B, Z and description, each trimmed.
    std::array<QString, 5> get_values() const;
    // The same as the input of a conversion.
    RowTexts texts() const;
    // Whether the name and both coordinates are blank.
    bool blank() const;

    // Shows a result (ok) or an error on the result line; Copy is enabled
    // exactly when `copy` is not empty.
    void set_result(const QString &text, const QString &copy = {}, bool ok = true);
    // Shows why the row did not convert, marked as an error.
    void show_failure(const QString &reason);
    // Shows a conversion, its point in `system`. Its texts are made from the
    // numbers only when the row is shown or copied, so converting a long
    // table stays cheap.
    void show_conversion(const ResultRecord &record, const CoordinateSystem &system);
    QString result_line() const;
    QString result_text() const; // what Copy puts on the clipboard; empty when nothing
    bool result_ok() const { return ok_; }
    // Why the last conversion failed, without the mark; empty otherwise.
    const QString &failure_reason() const { return reason_; }
    bool copy_enabled() const { return converted_ || !copy_.isEmpty(); }

private:
    friend class TextVar;
    void changed();
    bool has_result() const { return converted_ || !line_.isEmpty() || !copy_.isEmpty(); }

    Session *session_;
    QString line_, copy_, reason_;
    bool ok_ = true;
    bool converted_ = false;
    const CoordinateSystem *system_ = nullptr; // of the converted point
    ResultRecord converted_record_;            // without its description
};

} // namespace velamira
