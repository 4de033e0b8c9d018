#pragma once
// Conversion results as a plain text file (one point per line, fields
// separated by spaces) or as CSV with a header row. UTF-8 without a byte-order
// mark; LF ends the text lines, CR LF the CSV records, on every system.
#include "points/result_record.h"

#include <QIODevice>
#include <QString>
#include <QStringView>

namespace velamira {

enum class TextForm { Txt, Csv };

// The first line of a file in `form`: CSV's header row, nothing for TXT.
const char *text_header(TextForm form, bool wgs_mode);

// Appends one result as the writers below write it: its line, or its CSV
// record. wgs_mode as below.
void append_result_text(QByteArray &out, TextForm form, bool wgs_mode, QStringView name, double c1,
                        double c2, double z, QStringView desc);

// Writes `results` in `form` to `device`, which must be open for writing.
// wgs_mode: the results come from WGS84 -> Stereo70 (c1, c2 in metres, 3
// decimals); false: from Stereo70 -> WGS84 (c1, c2 in degrees, 8 decimals).
// Returns false with a message in *error (error may be null) when a write or
// the final flush fails; whatever was written before stays written.
bool write_results_text(const ResultList &results, bool wgs_mode, TextForm form, QIODevice *device,
                        QString *error);

// Creates or overwrites the file at `path`, in the form its name asks for
// (output_forms.h).
bool write_results_text(const ResultList &results, bool wgs_mode, const QString &path,
                        QString *error);

} // namespace velamira
