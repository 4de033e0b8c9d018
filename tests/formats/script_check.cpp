/*
 * Each function runs one Python script to its end, waiting at most 120 seconds, and turns its exit
 * code and its standard output, parsed as JSON, into a ScriptCheck. On an early return the exit
 * code stays at -1, so a caller that expects 0 fails and finds the reason in output.
 */
#include "script_check.h"

#include <QJsonDocument>
#include <QProcess>

ScriptCheck run_check_script(const char *script_variable, const QString &path)
{
    ScriptCheck result;
    const QString script = qEnvironmentVariable(script_variable);
    if (script.isEmpty()) {
        result.output = QString::fromLatin1(script_variable) + QStringLiteral(" is not set");
        return result;
    }
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), {script, path});
    // Also false when the interpreter can't be started; errorString tells the two apart.
    if (!process.waitForFinished(120000)) {
        result.output = script + QStringLiteral(" did not finish: ") + process.errorString();
        return result;
    }
    // Reading empties the process's buffer, so the bytes are kept for both the JSON and the
    // failure text.
    const QByteArray out = process.readAllStandardOutput();
    result.exit_code = process.exitCode();
    result.summary = QJsonDocument::fromJson(out).object();
    result.output = QString::fromUtf8(out + process.readAllStandardError());
    return result;
}

ScriptCheck make_dxf_drawings(const QString &dir)
{
    ScriptCheck result;
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {qEnvironmentVariable("VELAMIRA_SOURCE_DIR") +
                       QStringLiteral("/tests/tools/dxf_make_drawings.py"),
                   dir});
    if (!process.waitForFinished(120000)) {
        result.output =
            QStringLiteral("dxf_make_drawings.py did not finish: ") + process.errorString();
        return result;
    }
    const QByteArray out = process.readAllStandardOutput();
    result.exit_code = process.exitCode();
    result.summary = QJsonDocument::fromJson(out).object();
    // Standard error alone: what the script printed as JSON is found in summary.
    result.output = QString::fromUtf8(process.readAllStandardError());
    return result;
}
