#pragma once
// A main window with its App, scripted dialogs and a fixed size, for widget tests.
#include "app/ui/app.h"
#include "base/theme.h"
#include "points/ui/point_table.h"
#include "points/ui/row_widget.h"
#include "scripted_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace velamira {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override { make(Components{}); }
    void TearDown() override
    {
        app = nullptr;
        root.reset();
    }

    // A second call replaces the window but keeps profiles_dir and started, so the new App sees a
    // profiles file written in between.
    void make(Components components, EngineStart engine_start = EngineStart::at_once)
    {
        root = std::make_unique<QWidget>();
        auto scripted = std::make_unique<ScriptedDialogs>();
        // The pointer is taken before the move, which leaves scripted empty.
        dialogs = scripted.get();
        app = new App(root.get(), components, std::move(scripted), profiles_file(), engine_start);
        app->start_program = [this](const QString &program, const QStringList &args) {
            started.push_back(QStringList{program} + args);
            return QString();
        };
        app->open_url = [](const QString &) { return QString(); };
        root->resize(1040, 860);
        root->show();
        settle();
    }

    // Runs the event loop for `ms` milliseconds, so deferred calls happen.
    static void settle(int ms = 0)
    {
        QElapsedTimer timer;
        timer.start();
        // The body runs before the test of time, so settle(0) still makes one pass.
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        } while (timer.elapsed() < ms);
    }

    // Each test has its own profiles file, absent until written.
    QString profiles_file() const
    {
        return profiles_dir.filePath(QStringLiteral("velamira_profiles.json"));
    }

    QString status() const { return app->main_window().status_lbl->text(); }
    PointRow *row(size_t i) const { return app->session().rows().at(i).get(); }
    void fill(size_t i, const QString &name, const QString &a, const QString &b,
              const QString &z = {}, const QString &desc = {})
    {
        row(i)->var_name.set(name);
        row(i)->var_a.set(a);
        row(i)->var_b.set(b);
        row(i)->var_z.set(z);
        row(i)->var_desc.set(desc);
    }
    // Needs at least one dialog shown since make(), as back() on an empty vector is undefined.
    const ShownDialog &last_dialog() const { return dialogs->shown.back(); }

    QTemporaryDir profiles_dir;
    std::unique_ptr<QWidget> root;
    App *app = nullptr;
    ScriptedDialogs *dialogs = nullptr;
    std::vector<QStringList> started;
};

} // namespace velamira
