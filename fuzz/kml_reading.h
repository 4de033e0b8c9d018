#pragma once
// What the KML and KMZ harnesses share: small bounds, the reading of a
// document as features or a message, and the checks every reading must pass.
#include "formats/kml_reader.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace velamira {

// The reader's bounds made small, so that the budget paths are reached and no
// input outgrows the fuzzer's memory limit.
KmlReadLimits fuzz_kml_limits();

// The features of a document, or the message that refused it.
struct KmlReading {
    std::optional<KmlFeatures> features;
    QString error;
};

KmlReading read_kml_text(const QByteArray &text);

// Through a device, as a file of that kind is read.
KmlReading read_kml_device(const QByteArray &bytes, bool kmz);

// Aborts unless a refusal has a message, and unless accepted features have
// at least one position per line and polygon, all of them finite.
void check_kml_reading(const KmlReading &reading);

bool same_kml_reading(const KmlReading &x, const KmlReading &y);

void fuzz_check(bool condition);

} // namespace velamira
