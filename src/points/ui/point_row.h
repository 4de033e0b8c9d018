#pragma once
// One row of the point table. The row's data lives here; its widgets exist
// only while the row is on screen (see PointTable), bound through `view`.
#include "points/converter.h"

#include <QString>
#include <array>

namespace velamira {

class App;
class PointRow;
class RowWidget;

enum class Field { name, a, b, z, desc };

// One of the five texts of a row. Setting it updates the row's widgets when
// the row is on screen.
class TextVar {
public:
    const QString &get() const { return value_; }
    void set(const QString &value);

private:
    friend class PointRow;
    friend class RowWidget;
    QString value_;
    PointRow *row_ = nullptr;
};

class PointRow {
public:
    PointRow(App *app, int index);
    ~PointRow();
    PointRow(const PointRow &) = delete;
    PointRow &operator=(const PointRow &) = delete;

    App *app;
    int index; // position in App::rows, kept current by App::_reindex
    TextVar var_name, var_a, var_b, var_z, var_desc;
    RowWidget *view = nullptr; // the widgets showing this row, while on screen

    TextVar &var(Field field);
    // Name, A, B, Z and description, each trimmed.
    std::array<QString, 5> get_values() const;
    // Shows a result (ok) or an error on the result line; Copy is enabled
    // exactly when `copy` is not empty.
    void set_result(const QString &text, const QString &copy = {}, bool ok = true);
    // Shows a conversion. Its texts are made from the numbers only when the
    // row is shown or copied, so converting a long table stays cheap.
    void show_conversion(const ResultRecord &record, Direction direction);
    QString result_line() const;
    QString result_text() const; // what Copy puts on the clipboard; empty when nothing
    bool result_ok() const { return ok_; }
    bool copy_enabled() const { return converted_ || !copy_.isEmpty(); }
    // The stripe colour of the row's position.
    QString bg() const;

    void paste_here();
    void copy_result();
    void del();
    // Releases the row's widgets; the caller removes the row from App::rows.
    void destroy();

private:
    QString line_, copy_;
    bool ok_ = true;
    bool converted_ = false;
    Direction direction_ = Direction::wgs2st;
    ResultRecord converted_record_; // without its description
};

} // namespace velamira
