#pragma once
// Drawings whose bytes are pinned in tests/formats/data: texts that must be
// cleaned or cut, heights of every kind, negative and tiny coordinates. The
// KML one uses a plain stand-in for the projection, so that its bytes do not
// depend on the PROJ version.
#include "formats/kml_dxf.h"
#include "points/result_record.h"

#include <QString>

inline velamira::ResultList odd_points()
{
    const QString long_ascii(300, 'A');
    const QString long_romanian = QString(140, QChar(0x0219));           // 280 bytes of "ș"
    const QString straddling = QString(254, 'b') + QStringLiteral("țx"); // "ț" across byte 255
    return {
        {"P1", {512345.678, 345678.901, 142.3}, "bornă"},
        {"ș ț ă î â „x”", {-12.5, -0.0, -0.0}, ""},
        {"rând\r\nnou", {1e-7, 123456789.123456789, 0}, "a\nb"},
        {long_ascii, {5e5, 4e5, -1234.567}, long_romanian},
        {long_romanian, {5e5 + 1, 4e5 - 1, 1e200}, straddling},
        {"", {0, 0, 2.005}, QString(QChar(0xD800))},
        {"12", {7, 8, 9.995}, "x\ty"},
    };
}

// easting = lon * 1000, northing = lat * 1000; longitudes beyond 1000 fail.
inline bool scaled_to_stereo(double lon, double lat, velamira::ProjPoint &out, QString *error)
{
    if (lon > 1000) {
        if (error)
            *error = QStringLiteral("în afara domeniului");
        return false;
    }
    out = {lon * 1000, lat * 1000};
    return true;
}

inline velamira::KmlFeatures odd_project()
{
    velamira::KmlFeatures f;
    f.points = {
        {"P1", {26.0, 46.0, 142.3}}, {"", {26.125, 46.125, 0}}, {"ș\nx", {-26.5, -46.25, -0.0}}};
    f.lines = {{"L", {{26.0, 46.0, 5}, {26.25, 46.0625, 6}}}, {"one", {{26.25, 46.25, 0}}}};
    f.polygons = {{"G",
                   {{26.0, 46.0, 0},
                    {26.125, 46.0, 0},
                    {26.125, 46.125, 0},
                    {26.0, 46.125, 0},
                    {26.0, 46.0, 0}}}};
    return f;
}
