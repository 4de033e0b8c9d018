#include "app/ui/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace velamira {

namespace {

QString filter_text(const QList<FileFilter> &filters)
{
    QStringList parts;
    for (const auto &f : filters)
        parts << QStringLiteral("%1 (%2)").arg(f.name, f.patterns);
    return parts.join(QStringLiteral(";;"));
}

} // namespace

void QtDialogs::info(const QString &title, const QString &text)
{
    QMessageBox::information(parent_, title, text);
}

void QtDialogs::warning(const QString &title, const QString &text)
{
    QMessageBox::warning(parent_, title, text);
}

void QtDialogs::error(const QString &title, const QString &text)
{
    QMessageBox::critical(parent_, title, text);
}

bool QtDialogs::ask_yes_no(const QString &title, const QString &text)
{
    return QMessageBox::question(parent_, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

QString QtDialogs::open_file(const QString &title, const QList<FileFilter> &filters)
{
    return QFileDialog::getOpenFileName(parent_, title, QString(), filter_text(filters));
}

QString QtDialogs::save_file(const QString &title, const QString &default_suffix,
                             const QList<FileFilter> &filters, const QString &initial_name)
{
    QFileDialog dialog(parent_, title, QString(), filter_text(filters));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(default_suffix.startsWith(u'.') ? default_suffix.mid(1)
                                                            : default_suffix);
    dialog.selectFile(initial_name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace velamira
