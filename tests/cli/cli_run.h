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
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace velamira
