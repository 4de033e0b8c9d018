#pragma once
// Coordinates written with the names of their axes, in either order:
// "P8 N=633518.929 E=462240.167", "X: 633518.929 Y: 462240.167",
// "Nord 633518.929 Est 462240.167", "Lat 46.5 Lon 26.9".
#include "recognition/bulk.h"
#include "recognition/line_marks.h"

#include <QStringView>
#include <optional>

namespace velamira {

// The point of `line` when it labels both coordinates of `mode`: in mode
// Stereo N, Nord, North, Northing and X name the northing, E, Est, East,
// Easting and Y the easting (Stereo70's X is the northing); in mode Wgs84 N,
// Lat, Latitudine, Latitude name the latitude and E, Lon, Long,
// Longitudine, Longitude the longitude. A label is followed by its number,
// with "=" or ":" between them or not. Z, H or Cota labels the height;
// otherwise the first number after the coordinates without a label is the
// height. What stands before the first label is the name. The item keeps
// the mode's order: easting then northing, latitude then longitude.
std::optional<BulkItem> read_axis_labels(QStringView line, BulkMode mode);

// Whether `text` has a word that labels an axis in `mode` (a cheap test
// before read_axis_labels).
bool has_axis_label_word(QStringView text, BulkMode mode);

// Whether `line` has a word that labels an axis of `mode` followed by what
// may be its number: without one read_axis_labels finds nothing, so a line
// without one is spared the slower tests.
bool may_have_axis_labels(QStringView line, BulkMode mode);

// Whether a line may label both coordinates of `mode`, by the ASCII letters
// it has (see LineMarks): every letter of a label of each; and then by
// which of them stand before a number (see letters_before_numbers): the
// last letter of a label of each. read_axis_labels finds nothing in a line
// that may not, and the tests above are spared.
bool may_spell_both_axes(LetterSet letters, BulkMode mode);
bool may_label_both_axes(LetterSet before_number, BulkMode mode);

} // namespace velamira
