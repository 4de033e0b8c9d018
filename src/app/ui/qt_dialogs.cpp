/*
 * Shows the program's messages and file choices through Qt's own dialogs, each call blocking until
 * the user answers. File types are turned into Qt's filter text by one_filter_text, and save_file
 * compares against that same text to find out which type was picked, so both directions must keep
 * using the one function.
 */
#include "app/ui/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace velamira {

namespace {

QString one_filter_text(const FileFilter &f)
{
    return QStringLiteral("%1 (%2)").arg(f.name, f.patterns);
}

QString filter_text(const QList<FileFilter> &filters)
{
    QStringList parts;
    for (const auto &f : filters)
        parts << one_filter_text(f);
    // Qt separates the entries of a filter list with a double semicolon.
    return parts.join(QStringLiteral(";;"));
}

// The ending a file type gives a name typed without one: "csv" for "*.csv",
// nothing for "*.*".
QString suffix_of(const FileFilter &f)
{
    const QString first = f.patterns.section(u' ', 0, 0);
    // Only the first pattern counts: "*.csv *.txt" gives "csv". A second star, as in "*.*", gives
    // no ending.
    return first.startsWith(QLatin1String("*.")) && first.lastIndexOf(u'*') == 0 ? first.mid(2)
                                                                                 : QString();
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
    // Closing the box without choosing counts as no.
    return QMessageBox::question(parent_, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

QString QtDialogs::open_file(const QString &title, const QList<FileFilter> &filters)
{
    return QFileDialog::getOpenFileName(parent_, title, QString(), filter_text(filters));
}

QString QtDialogs::save_file(const QString &title, const QString &default_suffix,
                             const QList<FileFilter> &filters, const QString &initial_name,
                             int *chosen_filter)
{
    QFileDialog dialog(parent_, title, QString(), filter_text(filters));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is accepted with or without its dot: ".csv" and "csv" both become "csv".
    dialog.setDefaultSuffix(default_suffix.startsWith(u'.') ? default_suffix.mid(1)
                                                            : default_suffix);
    // A name typed without an ending takes the chosen type's.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &text) {
        for (const FileFilter &f : filters) {
            // A type without an ending of its own leaves the previous suffix in force.
            if (one_filter_text(f) == text && !suffix_of(f).isEmpty())
                dialog.setDefaultSuffix(suffix_of(f));
        }
    });
    dialog.selectFile(initial_name);
    // Set before the dialog runs, so a cancelled save reports -1.
    if (chosen_filter)
        *chosen_filter = -1;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (chosen_filter) {
        for (qsizetype i = 0; i < filters.size(); ++i) {
            if (one_filter_text(filters[i]) == dialog.selectedNameFilter())
                *chosen_filter = int(i);
        }
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace velamira
