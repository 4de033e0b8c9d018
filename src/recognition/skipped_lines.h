#pragma once
// How an import tells the lines it could not read as points.
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <vector>

namespace velamira {

// "1 linie sărită (linia 5)", "3 linii sărite (liniile 3, 7, 9)", "25 de
// linii sărite (liniile 1, 2, 3, 4, 5…)": at most five numbers, from `lines`,
// the first skipped lines numbered from 1. Empty when `count` is 0.
QString skipped_lines_text(std::size_t count, const std::vector<qint64> &lines);

// The same, followed, when `ambiguous` of the skipped lines could be read
// two ways, by which and why, and what makes the line plain.
QString skipped_lines_text(std::size_t count, const std::vector<qint64> &lines,
                           std::size_t ambiguous, const std::vector<qint64> &ambiguous_lines);

} // namespace velamira
