#pragma once
// Runs the independent DXF validator (tests/tools/dxf_summary.py, path in the
// environment variable VELAMIRA_CHECK_DXF) on a file and reads its summary.
#include <QJsonObject>
#include <QString>

struct DxfCheck {
    int exit_code = -1;  // 0: the file passed every check
    QJsonObject summary; // the validator's JSON: header, layers, blocks, model space
    QString output;      // everything it printed, for failure messages
};

DxfCheck check_dxf_file(const QString &path);
