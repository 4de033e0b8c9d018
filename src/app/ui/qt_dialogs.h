#pragma once
// The dialogs of the running program: Qt's message boxes and file dialogs
// and the program's own prompts.
#include "base/theme.h"
#include "base/ui/dialogs.h"

#include <functional>

class QWidget;

namespace velamira {

// The real dialogs, modal over `parent`.
class QtDialogs : public Dialogs {
public:
    // `palette` gives the colours of the theme in use when a prompt opens.
    QtDialogs(QWidget *parent, std::function<const Palette &()> palette)
        : parent_(parent), palette_(std::move(palette))
    {
    }
    void info(const QString &title, const QString &text) override;
    void warning(const QString &title, const QString &text) override;
    void error(const QString &title, const QString &text) override;
    bool ask_yes_no(const QString &title, const QString &text) override;
    QString open_file(const QString &title, const QList<FileFilter> &filters) override;
    QString save_file(const QString &title, const QString &default_suffix,
                      const QList<FileFilter> &filters, const QString &initial_name,
                      int *chosen_filter) override;
    // Both are modal over the whole program and take their natural size.
    std::optional<QString> ask_text(const QString &title, const QString &prompt) override;
    std::optional<QString> choose_from_list(const QString &title, const QString &prompt,
                                            const QStringList &options) override;

private:
    QWidget *parent_;
    std::function<const Palette &()> palette_;
};

} // namespace velamira
