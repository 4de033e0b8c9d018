#pragma once
// Every message box, question and file dialog of the program goes through this
// interface, so that tests can script the answers and read what
// was shown.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace velamira {

struct FileFilter {
    QString name;     // e.g. "Text/CSV"
    QString patterns; // e.g. "*.txt *.csv"
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void info(const QString &title, const QString &text) = 0;
    virtual void warning(const QString &title, const QString &text) = 0;
    virtual void error(const QString &title, const QString &text) = 0;
    virtual bool ask_yes_no(const QString &title, const QString &text) = 0;
    // Both return the chosen path, or an empty text when cancelled. A save
    // dialog also tells which of `filters` was chosen in *chosen_filter (-1
    // when unknown): two file types may share an ending.
    virtual QString open_file(const QString &title, const QList<FileFilter> &filters) = 0;
    virtual QString save_file(const QString &title, const QString &default_suffix,
                              const QList<FileFilter> &filters, const QString &initial_name,
                              int *chosen_filter) = 0;
    // Asks for one line of text: the text without blanks or U+FEFF at either
    // end (possibly empty), or no value when cancelled or closed.
    virtual std::optional<QString> ask_text(const QString &title, const QString &prompt) = 0;
    // Offers `options` to choose one from: the chosen text, or no value when
    // nothing was chosen, or the dialog was cancelled or closed.
    virtual std::optional<QString> choose_from_list(const QString &title, const QString &prompt,
                                                    const QStringList &options) = 0;
};

} // namespace velamira
