#include "recognition/import_text.h"

#include <QFile>

namespace velamira {

namespace {

constexpr char16_t REPLACEMENT = 0xfffd;

// Length of the well-formed sequence led by `lead`, and the allowed range of
// its second byte (later bytes are always 80..BF). Zero for a byte that can't
// lead a sequence.
struct Lead {
    int length;
    unsigned char low;
    unsigned char high;
};

Lead lead_of(unsigned char b)
{
    if (b >= 0xc2 && b <= 0xdf) return {2, 0x80, 0xbf};
    if (b == 0xe0) return {3, 0xa0, 0xbf};
    if (b == 0xed) return {3, 0x80, 0x9f};   // no surrogates
    if (b >= 0xe1 && b <= 0xef) return {3, 0x80, 0xbf};
    if (b == 0xf0) return {4, 0x90, 0xbf};
    if (b >= 0xf1 && b <= 0xf3) return {4, 0x80, 0xbf};
    if (b == 0xf4) return {4, 0x80, 0x8f};   // nothing above U+10FFFF
    return {0, 0, 0};
}

} // namespace

QString decode_import_text(const QByteArray &bytes)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    QString text(n, Qt::Uninitialized);   // never more UTF-16 units than bytes
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    qsizetype o = 0;
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = in[i];
        if (b < 0x80) {
            if (b == '\r') {
                out[o++] = u'\n';
                i += (i + 1 < n && in[i + 1] == '\n') ? 2 : 1;
            } else {
                out[o++] = b;
                ++i;
            }
            continue;
        }
        const Lead lead = lead_of(b);
        if (lead.length == 0) {
            out[o++] = REPLACEMENT;
            ++i;
            continue;
        }
        char32_t cp = b & (0xff >> (lead.length + 1));
        int k = 1;
        for (; k < lead.length && i + k < n; ++k) {
            const unsigned char c = in[i + k];
            const bool ok = k == 1 ? (c >= lead.low && c <= lead.high) : (c >= 0x80 && c <= 0xbf);
            if (!ok)
                break;
            cp = (cp << 6) | (c & 0x3f);
        }
        if (k < lead.length) {   // the maximal part seen so far is ill-formed
            out[o++] = REPLACEMENT;
            i += k;
            continue;
        }
        if (cp >= 0x10000) {
            out[o++] = char16_t(0xd800 + ((cp - 0x10000) >> 10));
            out[o++] = char16_t(0xdc00 + ((cp - 0x10000) & 0x3ff));
        } else {
            out[o++] = char16_t(cp);
        }
        i += lead.length;
    }
    text.truncate(o);
    return text;
}

std::optional<QString> read_import_file(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: '%2'").arg(file.errorString(), path);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("%1: '%2'").arg(file.errorString(), path);
        return std::nullopt;
    }
    return decode_import_text(bytes);
}

} // namespace velamira
