#pragma once
// The widgets of one on-screen table row: a selection mark, five fields,
// paste, Copy and delete buttons, and the result line beneath. PointTable
// keeps a small pool of these and binds them to whichever rows are visible.
#include <QFrame>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velamira {

class PointRow;
class PointTable;
enum class Field;

class RowWidget : public QFrame {
    Q_OBJECT
public:
    RowWidget(PointTable *table, QWidget *parent, int parity);

    PointRow *row() const { return row_; }
    int parity() const { return parity_; }

    // Shows `row` (null unbinds). Sets every text, the mark and the result.
    void bind(PointRow *row);
    // Refreshes what depends on the row: texts, result, mark, names, stripe.
    void refresh();
    void refresh_field(Field field);
    void refresh_result();
    void refresh_mark();
    void refresh_accessible_names();
    // The focusable widgets in Tab order (Copy only while enabled).
    QList<QWidget *> tab_chain() const;

    QRadioButton *radio;
    QLineEdit *e_name, *e_a, *e_b, *e_z, *e_desc;
    QPushButton *btn_paste, *btn_copy, *btn_del;
    QLabel *lbl_result;

private:
    QLineEdit *field(Field f) const;
    QLineEdit *_entry(Field f, int column, int width);
    void set_parity(int parity);

    PointTable *table_;
    PointRow *row_ = nullptr;
    int parity_ = -1;
};

} // namespace velamira
