/*
 * Runs the Python script named by VELAMIRA_CHECK_DXF on a drawing and returns its exit code,
 * parsed JSON and raw text.
 */
#include "dxf_check.h"

#include <QJsonDocument>
#include <QProcess>

DxfCheck check_dxf_file(const QString &path)
{
    DxfCheck result;
    const QString script = qEnvironmentVariable("VELAMIRA_CHECK_DXF");
    if (script.isEmpty()) {
        result.output = QStringLiteral("VELAMIRA_CHECK_DXF is not set");
        return result;
    }
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), {script, path});
    // Also false when python3 cannot be started; errorString tells which it was.
    if (!process.waitForFinished(120000)) {
        result.output = QStringLiteral("dxf_summary.py did not finish: ") + process.errorString();
        return result;
    }
    const QByteArray out = process.readAllStandardOutput();
    result.exit_code = process.exitCode();
    // Output that is not JSON gives an empty summary.
    result.summary = QJsonDocument::fromJson(out).object();
    result.output = QString::fromUtf8(out + process.readAllStandardError());
    return result;
}
