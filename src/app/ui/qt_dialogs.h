#pragma once
// The dialogs of the running program: Qt's message boxes and file dialogs
// and the program's own prompts.
#include "base/ui/dialogs.h"

class QWidget;

namespace velamira {

// The real dialogs, modal over `parent`.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget *parent) : parent_(parent) {}
    void info(const QString &title, const QString &text) override;
    void warning(const QString &title, const QString &text) override;
    void error(const QString &title, const QString &text) override;
    bool ask_yes_no(const QString &title, const QString &text) override;
    QString open_file(const QString &title, const QList<FileFilter> &filters) override;
    QString save_file(const QString &title, const QString &default_suffix,
                      const QList<FileFilter> &filters, const QString &initial_name) override;
    // Both are modal over the whole program and take their natural size.
    std::optional<QString> ask_text(const QString &title, const QString &prompt) override;
    std::optional<QString> choose_from_list(const QString &title, const QString &prompt,
                                            const QStringList &options) override;

private:
    QWidget *parent_;
};

} // namespace velamira
