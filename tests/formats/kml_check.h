#pragma once
// Runs the independent KML/KMZ reader (tests/tools/kml_summary.py, path in the
// environment variable VELAMIRA_CHECK_KML) on a file and reads its summary:
// form, entries, line ends, placemarks.
#include "script_check.h"

using KmlCheck = ScriptCheck;

inline KmlCheck check_kml_file(const QString &path)
{
    return run_check_script("VELAMIRA_CHECK_KML", path);
}
