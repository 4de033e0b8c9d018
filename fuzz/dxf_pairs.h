#pragma once
// A strict reader of the group-code/value pairs of a DXF text, for checking
// what the writer produced without a Python round trip per input.
#include <QByteArray>
#include <QList>
#include <QString>

namespace velamira {

struct DxfPair {
    int code = 0;
    QByteArray value;
};

struct DxfAttribute {
    QByteArray tag;
    QByteArray value;
};

// What the checks found: `problem` is empty when the text passed.
struct DxfPairsCheck {
    QString problem;
    QList<DxfPair> pairs;
    // The attributes of each INSERT of the ENTITIES section, in order.
    QList<QList<DxfAttribute>> inserts;
};

// Splits `text` into pairs and checks that every code is an integer of the
// DXF range, that reals are finite numbers and integers whole numbers, that
// the file runs from SECTION to EOF, that handles are unique hexadecimal
// numbers and that every owner or pointer names one of them.
DxfPairsCheck check_dxf_pairs(const QByteArray &text);

} // namespace velamira
