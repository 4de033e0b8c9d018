#pragma once
// Conversion results as a plain text file (one point per line, fields
// separated by spaces), as CSV with a header row, or as CSV for a Romanian
// Excel: fields separated by semicolons, decimal commas, and a byte-order
// mark, without which Excel reads UTF-8 names in the system's code page.
// Otherwise UTF-8 without a byte-order mark; LF ends the text lines, CR LF the
// CSV records, on every system.
#include "formats/result_source.h"
#include "points/result_record.h"

#include <QIODevice>
#include <QString>
#include <QStringView>

namespace velamira {

enum class TextForm { Txt, Csv, CsvExcel };

// The first line of a file of points in `system` in `form`: CSV's header
// row, nothing for TXT. Stereo70 coordinates are written in `order`.
QByteArray text_header(TextForm form, const CoordinateSystem &system,
                       AxisOrder order = AxisOrder::east_north);

// Appends one result, a point in `system`, as the writers below write it:
// its line, or its CSV record; the coordinates in the system's order (for
// Stereo70, `order`) and decimals. An unknown height leaves its field empty.
void append_result_text(QByteArray &out, TextForm form, const CoordinateSystem &system,
                        QStringView name, const Point &point, QStringView desc,
                        AxisOrder order = AxisOrder::east_north);

// Writes `results`, points in `system`, in `form` to `device`, which must be
// open for writing. Returns false with a message in *error (error may be
// null) when a write or the final flush fails; whatever was written before
// stays written.
bool write_results_text(const ResultList &results, const CoordinateSystem &system, TextForm form,
                        QIODevice *device, QString *error, AxisOrder order = AxisOrder::east_north);

// Creates or overwrites the file at `path`, in the form its name asks for
// (output_forms.h).
bool write_results_text(const ResultList &results, const CoordinateSystem &system,
                        const QString &path, QString *error,
                        AxisOrder order = AxisOrder::east_north);

// The same from any source of results.
bool write_results_text(const ResultSource &results, const CoordinateSystem &system, TextForm form,
                        QIODevice *device, QString *error, AxisOrder order = AxisOrder::east_north);
// The same in `form`, whatever the path's ending.
bool write_results_text(const ResultSource &results, const CoordinateSystem &system, TextForm form,
                        const QString &path, QString *error,
                        AxisOrder order = AxisOrder::east_north);

} // namespace velamira
