#pragma once
// Runs one of the independent reader scripts of tests/tools on a file (the
// script's path in an environment variable) and reads the JSON it prints.
#include <QJsonObject>
#include <QString>

struct ScriptCheck {
    int exit_code = -1;  // 0: the file passed the reader
    QJsonObject summary; // the reader's JSON
    QString output;      // everything it printed, for failure messages
};

ScriptCheck run_check_script(const char *script_variable, const QString &path);

// Runs tests/tools/dxf_make_drawings.py, which writes ezdxf's drawings of
// every DXF version into `dir` and prints what ezdxf reads in them.
ScriptCheck make_dxf_drawings(const QString &dir);
