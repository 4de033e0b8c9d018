#pragma once
// Discovery of many points in free text, one point per line.
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace velamira {

// What the text holds: latitude and longitude, or Stereo70 coordinates.
enum class BulkMode { Wgs84, Stereo };

// "wgs84" or "stereo"; anything else has no mode.
std::optional<BulkMode> bulk_mode_from_name(QStringView name);

// One discovered point. In mode Wgs84 `a` is the latitude and `b` the
// longitude; in mode Stereo both are the coordinates in the order written.
struct BulkItem {
    QString name;
    double a = 0;
    double b = 0;
    std::optional<double> z;
    QString desc;
};

// Plausible latitude and longitude.
bool _looks_wgs(double a, double b);
// Plausible Stereo70 coordinates: both magnitudes within 100000..1000000 m.
bool _looks_stereo(double a, double b);

// The points of `text`, one per line that holds one, in line order. Blank
// lines, lines beginning with # and lines with fewer than two numbers give
// nothing. An unpaired surrogate reads as U+FFFD.
std::vector<BulkItem> parse_bulk(QStringView text, BulkMode mode);

// The point of one line, as parse_bulk finds it there; `line` holds no line
// break.
std::optional<BulkItem> parse_bulk_line(QStringView line, BulkMode mode);

} // namespace velamira
