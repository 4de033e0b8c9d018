#pragma once
// Runs the independent DXF reader (tests/tools/dxf_summary.py, path in the
// environment variable VELAMIRA_CHECK_DXF) on a file and reads its summary:
// header, layers, blocks, model space; exit code 0 when ezdxf found no fault.
#include "script_check.h"

using DxfCheck = ScriptCheck;

inline DxfCheck check_dxf_file(const QString &path)
{
    return run_check_script("VELAMIRA_CHECK_DXF", path);
}
