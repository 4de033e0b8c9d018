// The read-only text dialogs of the "Ajutor" menu.
#include "app/ui/text_dialog.h"

#include "app/core/help_texts.h"
#include "app/ui/main_window.h"

#include "base/settings.h"
#include "base/theme.h"
#include "base/ui/style.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velamira {

namespace {

int half_rounded_down(int value)
{
    // Plain division rounds towards zero, which would turn -5 into -2; this gives -((5 + 1) / 2) =
    // -3, while 5 gives 2.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

} // namespace

QPoint text_dialog_position(const QRect &main, int w, int h)
{
    // With the main window at x = 100 and 633 wide, a dialog 720 wide gets 100 + half of -87,
    // rounded down to -44, so x = 56. At x = 20 the sum is -24 and becomes 0.
    return {std::max(0, main.x() + half_rounded_down(main.width() - w)),
            std::max(0, main.y() + half_rounded_down(main.height() - h))};
}

void MainWindow::_dialog_text(const QString &titlu, const QString &continut, int w, int h)
{
    // A window of its own kept above the main window, without a grab: several
    // may be open while the main window goes on working.
    auto *dialog = new QDialog(root);
    // The dialog is a child of root, so without this each closed one would stay in memory until
    // root is destroyed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(titlu);
    // The style sheet below selects by this name, so the background rule applies to the dialog and
    // not to the widgets inside it.
    dialog->setObjectName(QStringLiteral("text_dialog"));
    dialog->setStyleSheet(
        QStringLiteral("QDialog#text_dialog { background: %1; }").arg(palette().BG));

    if (root->layout())
        root->layout()->activate(); // the main window's geometry is current
    dialog->setGeometry(QRect(text_dialog_position(root->geometry(), w, h), QSize(w, h)));

    auto *v = new QVBoxLayout(dialog);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(12);
    auto *text = new QPlainTextEdit(dialog);
    text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; font: %3;"
                                       " border: 1px solid %4; padding: 12px 14px;"
                                       " selection-background-color: %5; }")
                            .arg(palette().FIELD_BG, palette().TEXT, css_font(10), palette().BORDER,
                                 palette().TEAL_SOFT));
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setWordWrapMode(QTextOption::WordWrap);
    text->setPlainText(continut);
    text->setReadOnly(true);
    text->setAccessibleName(titlu);
    // The stretch of 1 gives the text all the spare height; the button, added with 0, keeps its
    // own.
    v->addWidget(text, 1);

    QPushButton *close = flat_button(QStringLiteral("Închide"),
                                     {.background = palette().BROWN,
                                      .text = QLatin1String(Theme::ON_BROWN),
                                      .font = css_font(10, true),
                                      .pad_x = 16,
                                      .pad_y = 6,
                                      .pressed_background = palette().BROWN_SOFT},
                                     dialog);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then close
    // the dialog.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, dialog, &QDialog::close);
    v->addWidget(close, 0, Qt::AlignHCenter);
    // show() returns at once, so the dialog has to live on the heap and outlast this call.
    dialog->show();
}

// Each call makes a new dialog, so calling it twice opens two windows.
void MainWindow::_afis_help()
{
    _dialog_text(QStringLiteral("VelaMira · Ghid de utilizare"),
                 help_text(README_TEXT, site_url(), QString::fromLatin1(APP_VERSION)), 720, 560);
}

void MainWindow::_afis_copyright()
{
    _dialog_text(QStringLiteral("VelaMira · Copyright"),
                 help_text(COPYRIGHT_TEXT, site_url(), QString::fromLatin1(APP_VERSION)), 640, 420);
}

void MainWindow::_afis_about()
{
    _dialog_text(QStringLiteral("Despre VelaMira"),
                 help_text(ABOUT_TEXT, site_url(), QString::fromLatin1(APP_VERSION)), 560, 380);
}

} // namespace velamira
