#pragma once
// Running the built velamira-cli as a user does.
#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace velamira {

struct CliRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs velamira-cli with `args`, `input` on its standard input.
inline CliRun run_cli(const QStringList &args, const QByteArray &input = {})
{
    QProcess process;
    process.start(QStringLiteral(VELAMIRA_CLI), args);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000));
    CliRun run{process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    // A crash shows the end of what the program said, where a sanitizer
    // writes its report.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << run.err.right(6000).toStdString();
    return run;
}

} // namespace velamira
