#pragma once
// Reading an ASCII DXF drawing (R12 to R2018) into a DxfDrawing: model space
// with the blocks it inserts (nested, scaled, rotated, mirrored), POINT,
// INSERT with its ATTRIBs, LINE, LWPOLYLINE, 2D and 3D POLYLINE, CIRCLE, ARC,
// TEXT and MTEXT. Every other entity type is counted by name in `skipped`;
// paper space is skipped and counted too. Binary DXF and DWG are refused.
//
// Text is UTF-8 from R2007 (AC1021) on, before that in the code page of
// $DWGCODEPAGE (ANSI_1250, ANSI_1252; others read as ANSI_1252); \U+XXXX
// escapes and the %%d %%p %%c codes are decoded in every version.
#include "formats/dxf_drawing.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>

namespace velamira {

// Bounds that keep a hostile drawing from exhausting memory or time.
struct DxfReadLimits {
    qint64 max_file_bytes = qint64(512) << 20;
    // What the drawing read may hold at once (its text included): the same
    // reading budget as a KML document's.
    qint64 max_drawing_bytes = qint64(640) << 20;
    int max_block_depth = 16; // blocks inside blocks
    // Block entities drawn through references, all levels together.
    qint64 max_block_work = 10'000'000;
};

// The drawing held in `bytes`. Nothing, with a Romanian message in *error
// (may be null), when the bytes are not an ASCII DXF drawing, end before
// "EOF", hold a group code or a number that cannot be read, a block that
// inserts itself (directly or through others), or a drawing larger than the
// limits allow.
std::optional<DxfDrawing> read_dxf(const QByteArray &bytes, QString *error,
                                   const DxfReadLimits &limits = {});
// Reads `device` (open for reading) to its end.
std::optional<DxfDrawing> read_dxf(QIODevice *device, QString *error,
                                   const DxfReadLimits &limits = {});
// The file at `path`.
std::optional<DxfDrawing> read_dxf_file(const QString &path, QString *error,
                                        const DxfReadLimits &limits = {});

// The entities left out, one line: "Neciteite: 3 HATCH, 1 DIMENSION"; empty
// when none was.
QString dxf_skipped_report(const DxfDrawing &drawing);

// Whether a file is a DXF drawing by its name: it ends in ".dxf" in any case.
bool is_dxf_path(const QString &path);

} // namespace velamira
