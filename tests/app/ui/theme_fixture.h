/*
 * Drives a ThemeController over a real session, with scripted dialogs and no root widget. When the
 * controller asks for a rebuild, record_rebuild() copies the session's theme, row texts, result
 * lines and result count into rebuilds, while status texts gather in statuses. Tests change the
 * theme and then read both lists.
 */
#pragma once
// A theme controller without a window: each rebuild it asks for is recorded
// with what the session held at that moment.
#include "app/ui/theme_controller.h"
#include "points/converter.h"
#include "points/parallel_convert.h"
#include "points/session.h"
#include "points/ui/window_context.h"
#include "scripted_dialogs.h"

#include <QStringList>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace velamira {

class ThemeControllerAlone : public ::testing::Test {
protected:
    struct Rebuild {
        QString theme;
        // One entry for each row, in the order name, a, b, z, description.
        std::vector<std::array<QString, 5>> texts;
        std::vector<QString> result_lines;
        size_t results = 0;
    };

    void record_rebuild()
    {
        // Everything is copied by value, so a later change of the session can't alter what an
        // earlier rebuild saw.
        Rebuild r{session.theme_name(), {}, {}, session.results().size()};
        for (const auto &row : session.rows()) {
            r.texts.push_back({row->var_name.get(), row->var_a.get(), row->var_b.get(),
                               row->var_z.get(), row->var_desc.get()});
            r.result_lines.push_back(row->result_line());
        }
        rebuilds.push_back(r);
    }

    Session session;
    ScriptedDialogs dialogs;
    Converter converter;
    ParallelConverter pool{1};
    QStringList statuses;
    std::function<void(const QString &)> record_status = [this](const QString &text) {
        statuses << text;
    };
    WindowContext ctx{nullptr, session, dialogs, converter, pool, Components{}, record_status};
    std::vector<Rebuild> rebuilds;
    // Declared after the context and the list its callback fills, so both outlive the controller.
    ThemeController themes{ctx, [this] { record_rebuild(); }};
};

} // namespace velamira
