/*
 * Replaces modal dialogs with a log and queues of answers, so a test runs without a user. Each
 * override first records its kind, title and text in shown, then takes the front of its queue. A
 * test fills the queues before the action that opens the dialogs, in the order they will open. An
 * empty queue gives a default: yes for questions, cancel for files, text and lists.
 */
#pragma once
// Dialogs for tests: records what was shown and answers from a script.
#include "base/ui/dialogs.h"

#include <QStringList>
#include <deque>
#include <optional>

namespace velamira {

struct ShownDialog {
    QString kind; // info, warning, error, yes_no, open_file, save_file, ask_text, choose
    QString title;
    QString text; // message text; for file dialogs the filters and initial name;
                  // for a prompt the prompt, and for a list also its options
};

class ScriptedDialogs : public Dialogs {
public:
    std::vector<ShownDialog> shown;
    std::deque<bool> yes_no_answers;                 // default: yes
    // Shared by the open and save dialogs, which take from it in the order they are shown.
    std::deque<QString> file_answers;                // default: cancel
    std::deque<int> filter_answers;                  // a save dialog's type; default: -1
    std::deque<std::optional<QString>> text_answers; // default: cancel (no value)
    std::deque<std::optional<QString>> list_answers; // default: cancel (no value)

    void info(const QString &title, const QString &text) override { record("info", title, text); }
    void warning(const QString &title, const QString &text) override
    {
        record("warning", title, text);
    }
    void error(const QString &title, const QString &text) override { record("error", title, text); }
    bool ask_yes_no(const QString &title, const QString &text) override
    {
        record("yes_no", title, text);
        if (yes_no_answers.empty())
            return true;
        const bool answer = yes_no_answers.front();
        yes_no_answers.pop_front();
        return answer;
    }
    QString open_file(const QString &title, const QList<FileFilter> &filters) override
    {
        record("open_file", title, describe(filters));
        return next_file();
    }
    QString save_file(const QString &title, const QString &suffix, const QList<FileFilter> &filters,
                      const QString &initial_name, int *chosen_filter) override
    {
        record("save_file", title, describe(filters) + " | " + suffix + " | " + initial_name);
        *chosen_filter = -1;
        // The filter answer is used up even when next_file() then cancels, so a test that scripts
        // several saves must count one for each.
        if (!filter_answers.empty()) {
            *chosen_filter = filter_answers.front();
            filter_answers.pop_front();
        }
        return next_file();
    }

    std::optional<QString> ask_text(const QString &title, const QString &prompt) override
    {
        record("ask_text", title, prompt);
        return next(text_answers);
    }
    std::optional<QString> choose_from_list(const QString &title, const QString &prompt,
                                            const QStringList &options) override
    {
        // A prompt "Pick" with options a and b is recorded as "Pick | a;b".
        record("choose", title, prompt + " | " + options.join(";"));
        return next(list_answers);
    }

private:
    // An empty queue and a scripted nullopt both read as cancel, but the scripted one is used up,
    // so a cancel can be placed between two answers.
    static std::optional<QString> next(std::deque<std::optional<QString>> &answers)
    {
        if (answers.empty())
            return std::nullopt;
        std::optional<QString> answer;
        answer.swap(answers.front());
        answers.pop_front();
        return answer;
    }
    void record(const char *kind, const QString &title, const QString &text)
    {
        shown.push_back({QString::fromLatin1(kind), title, text});
    }
    // Two filters, Grid with *.grd and All with *, become "Grid (*.grd);;All (*)".
    static QString describe(const QList<FileFilter> &filters)
    {
        QStringList parts;
        for (const auto &f : filters)
            parts << f.name + " (" + f.patterns + ")";
        return parts.join(";;");
    }
    // Cancel is an empty string, so a cancel ahead of a later answer is scripted by queuing an
    // empty string.
    QString next_file()
    {
        if (file_answers.empty())
            return {};
        QString answer = file_answers.front();
        file_answers.pop_front();
        return answer;
    }
};

} // namespace velamira
