#pragma once
// The national grid of the repository, and a TransDatRO .GRD file written
// from its values, for the tests of the official transformation.
#include "transdatro/official_grid.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace velamira::test_grid {

inline QString shipped_grid_path()
{
    return QString::fromLocal8Bit(std::getenv("VELAMIRA_SOURCE_DIR")) +
           QStringLiteral("/data/rom_grid3d_25.05.json");
}

inline QByteArray shipped_grid_bytes()
{
    QFile file(shipped_grid_path());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << shipped_grid_path().toStdString();
    return file.readAll();
}

inline OfficialGrid shipped_grid()
{
    QString error;
    std::optional<OfficialGrid> grid = read_romgeo_grid(shipped_grid_bytes(), &error);
    EXPECT_TRUE(grid) << error.toStdString();
    return grid.value_or(OfficialGrid{});
}

// The bytes of a TransDatRO .GRD holding `g`'s shifts, each plus (add_e,
// add_n); nodes without data are written as 999.0.
inline QByteArray grd_bytes(const ShiftGrid &g, double add_e = 0, double add_n = 0)
{
    QByteArray out;
    auto put = [&out](double v) {
        char raw[8];
        qToLittleEndian(v, raw);
        out.append(raw, 8);
    };
    for (double v : {g.min_e, g.min_e + (g.ncols - 1) * g.step_e, g.min_n,
                     g.min_n + (g.nrows - 1) * g.step_n, g.step_e, g.step_n})
        put(v);
    for (std::size_t i = 0; i < g.de.size(); ++i) {
        const bool no_data = std::isnan(g.de[i]) || std::isnan(g.dn[i]);
        put(no_data ? 999.0 : g.de[i] + add_e);
        put(no_data ? 999.0 : g.dn[i] + add_n);
    }
    return out;
}

} // namespace velamira::test_grid
