/*
 * Starts the Python script named by VELAMIRA_CHECK_KML on one file and returns its exit code, its
 * JSON summary and its raw output; a missing variable or an unfinished run is told in the output
 * text.
 */
#include "kml_check.h"

#include <QJsonDocument>
#include <QProcess>

KmlCheck check_kml_file(const QString &path)
{
    KmlCheck result;
    const QString script = qEnvironmentVariable("VELAMIRA_CHECK_KML");
    if (script.isEmpty()) {
        result.output = QStringLiteral("VELAMIRA_CHECK_KML is not set");
        return result;
    }
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), {script, path});
    if (!process.waitForFinished(120000)) {
        result.output = QStringLiteral("kml_summary.py did not finish: ") + process.errorString();
        return result;
    }
    const QByteArray out = process.readAllStandardOutput();
    result.exit_code = process.exitCode();
    // Output that is not a JSON object gives an empty summary.
    result.summary = QJsonDocument::fromJson(out).object();
    result.output = QString::fromUtf8(out + process.readAllStandardError());
    return result;
}
