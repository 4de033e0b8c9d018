#pragma once
// Runs the independent KML/KMZ reader (tests/tools/kml_summary.py, path in the
// environment variable VELAMIRA_CHECK_KML) on a file and reads its summary.
#include <QJsonObject>
#include <QString>

struct KmlCheck {
    int exit_code = -1;  // 0: the file was read
    QJsonObject summary; // form, entries, line ends, placemarks
    QString output;      // everything it printed, for failure messages
};

KmlCheck check_kml_file(const QString &path);
