// The two modal prompts of QtDialogs: one line of text, or one item of a list.
// Enter in the text field confirms; Escape does nothing in either, and Enter
// does nothing in the list, so a stray key never decides for the user.
#include "app/ui/qt_dialogs.h"
#include "base/theme.h"
#include "base/ui/style.h"
#include "recognition/text_scan.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace velamira {

namespace {

// A modal prompt holding one result slot, empty until `accept_value` fills it.
class PromptDialog : public QDialog {
public:
    PromptDialog(QWidget *parent, const Palette &pal, const QString &title, const QString &prompt)
        : QDialog(parent), pal_(pal)
    {
        setWindowTitle(title);
        // The object name limits the style rule below to this dialog, so its background does not
        // reach other dialogs.
        setObjectName(QStringLiteral("prompt"));
        setStyleSheet(QStringLiteral("QDialog#prompt { background: %1; }").arg(pal.BG));
        layout_ = new QVBoxLayout(this);
        layout_->setContentsMargins(20, 18, 20, 8);
        layout_->setSpacing(0);
        // The dialog always takes its layout's size hint and can't be resized by the user, which
        // is why the field and the list are given fixed sizes.
        layout_->setSizeConstraint(QLayout::SetFixedSize);
        QLabel *label = styled_label(prompt, pal.TEXT, css_font(10), this);
        layout_->addWidget(label);
        layout_->addSpacing(12); // 6 below the label, 6 above the field
    }

    // Adds the field or list, then the row of "OK" and "Anulează".
    void finish(QWidget *input, std::function<void()> ok)
    {
        const Palette &pal = pal_;
        layout_->addWidget(input);
        // 6 below the input and 14 above the buttons.
        layout_->addSpacing(6 + 14);
        auto *row = new QHBoxLayout;
        row->setSpacing(12); // 6 on either side of each button
        row->addStretch(1);
        QPushButton *ok_button = flat_button(QStringLiteral("OK"),
                                             {.background = pal.TEAL,
                                              .text = QLatin1String(Theme::ON_TEAL),
                                              .font = css_font(10, true),
                                              .pad_x = 18,
                                              .pad_y = 5},
                                             this);
        QPushButton *cancel = flat_button(QStringLiteral("Anulează"),
                                          {.background = pal.PANEL,
                                           .text = pal.TEXT,
                                           .font = css_font(10),
                                           .pad_x = 14,
                                           .pad_y = 5},
                                          this);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them.
        for (QPushButton *b : {ok_button, cancel}) {
            b->setAutoDefault(false);
            b->setDefault(false);
            row->addWidget(b);
        }
        row->addStretch(1);
        layout_->addLayout(row);
        layout_->addSpacing(6); // 14 below the row with the layout's margin
        connect(ok_button, &QPushButton::clicked, this, std::move(ok));
        // Rejecting leaves result_slot empty, which the callers return as "cancelled".
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }

    // The slot is filled before accept ends exec, because the caller reads it as soon as exec
    // returns.
    void accept_value(std::optional<QString> value)
    {
        result_slot = std::move(value);
        accept();
    }

    std::optional<QString> result_slot;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // QDialog would reject on Escape and press a default button on Enter.
        switch (event->key()) {
        // Swallowed here. Enter still confirms in the text prompt, because the line edit sees the
        // key first and emits returnPressed; the list has no such connection.
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter: event->accept(); return;
        default: QDialog::keyPressEvent(event);
        }
    }

private:
    // A reference, not a copy: the palette must stay alive while the dialog is open.
    const Palette &pal_;
    QVBoxLayout *layout_;
};

// Runs `on_line` with the line under a double click of the left button.
class LeftDoubleClick : public QObject {
public:
    // The filter is a child of the list and is deleted with it, so the caller need not keep the
    // pointer.
    LeftDoubleClick(QListWidget *list, std::function<void(QListWidgetItem *)> on_line)
        : QObject(list), list_(list), on_line_(std::move(on_line))
    {
        // An item view receives its mouse events on the viewport; a filter on the list itself
        // would miss them.
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                // The event's position is relative to the viewport, as itemAt expects. Below the
                // last line there is no item, and the double click goes its ordinary way.
                if (QListWidgetItem *item = list_->itemAt(mouse->position().toPoint())) {
                    on_line_(item);
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListWidget *list_;
    std::function<void(QListWidgetItem *)> on_line_;
};

int chars_wide(const QWidget *w, int count)
{
    // The digit zero serves as the unit: if it is 7 pixels wide, a count of 30 gives 210.
    return w->fontMetrics().horizontalAdvance(u'0') * count;
}

} // namespace

// Gives an empty optional when cancelled, and otherwise the field's text after strip_blank, which
// may be empty: callers must tell the two apart. The dialog lives on the stack, and exec blocks
// until it closes, so the references held by the lambda stay valid.
std::optional<QString> QtDialogs::ask_text(const QString &title, const QString &prompt)
{
    const Palette &pal = palette_();
    PromptDialog dialog(parent_, pal, title, prompt);
    auto *field = new QLineEdit(&dialog);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid"
                                        " %3; font: %4; selection-background-color: %5; }")
                             .arg(pal.FIELD_BG, pal.TEXT, pal.BORDER,
                                  css_font(11, false, QStringLiteral("Consolas")), pal.TEAL_SOFT));
    field->setAccessibleName(prompt);
    field->setFixedWidth(chars_wide(field, 30) + 8);
    auto ok = [&dialog, field] { dialog.accept_value(strip_blank(field->text()).toString()); };
    // Enter in the field and the OK button run the same lambda, so both give the same result.
    QObject::connect(field, &QLineEdit::returnPressed, &dialog, ok);
    dialog.finish(field, ok);
    field->setFocus();
    dialog.exec();
    return dialog.result_slot;
}

// Gives the chosen line's text, or an empty optional when the prompt is cancelled or OK is pressed
// with no line selected.
std::optional<QString> QtDialogs::choose_from_list(const QString &title, const QString &prompt,
                                                   const QStringList &options)
{
    const Palette &pal = palette_();
    PromptDialog dialog(parent_, pal, title, prompt);
    auto *list = new QListWidget(&dialog);
    list->setStyleSheet(
        QStringLiteral("QListWidget { background: %1; color: %2; border: 1px solid %3;"
                       " font: %4; outline: 0; }"
                       "QListWidget::item:selected { background: %5; color: %6; }")
            .arg(pal.FIELD_BG, pal.TEXT, pal.BORDER, css_font(10), pal.TEAL,
                 QLatin1String(Theme::ON_TEAL)));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without scroll bars, a list longer than the eight visible lines is scrolled with the wheel
    // or the arrow keys.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setAccessibleName(prompt);
    list->addItems(options);
    // The first line starts out selected, so OK alone takes it; an empty list leaves nothing to
    // select.
    if (!options.isEmpty())
        list->setCurrentRow(0);
    // Room for 34 digits by eight lines, plus the 1-pixel border on both sides: with a line
    // spacing of 15 the height is 8 * 15 + 2 = 122.
    list->setFixedSize(chars_wide(list, 34) + 2, list->fontMetrics().lineSpacing() * 8 + 2);
    auto ok = [&dialog, list] {
        const QList<QListWidgetItem *> chosen = list->selectedItems();
        dialog.accept_value(chosen.isEmpty() ? std::nullopt
                                             : std::optional(chosen.first()->text()));
    };
    new LeftDoubleClick(list, [list, ok](QListWidgetItem *item) {
        // Must come before ok, which reads the selection and not the clicked item; in
        // single-selection mode making an item current also selects it.
        list->setCurrentItem(item);
        ok();
    });
    dialog.finish(list, ok);
    dialog.exec();
    return dialog.result_slot;
}

} // namespace velamira
