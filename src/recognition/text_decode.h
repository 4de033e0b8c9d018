#pragma once
// Turning the bytes of a text file, or text from the clipboard, into the
// well-formed UTF-16 that recognition works on.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace velamira {

// `text` with every unpaired surrogate replaced by U+FFFD. Regular expressions
// match nothing on text that is not well-formed UTF-16, and a Windows
// clipboard can hold a stray surrogate.
QString repair_surrogates(QStringView text);

// True when `text` holds a surrogate without its partner.
bool has_unpaired_surrogate(QStringView text);

// Text that enters without the file decoder (clipboard, bulk box): unpaired
// surrogates repaired as above and one byte-order mark at the start dropped,
// as a file's is.
QString clean_entered_text(QStringView text);

// `bytes` as UTF-8 without looking for a byte-order mark: every ill-formed
// sequence becomes one U+FFFD per maximal ill-formed part (E2 82 gives one,
// FF FE gives two), CR LF and a lone CR become LF. Never yields a lone
// surrogate: the bytes of one (ED A0 80) give three U+FFFD.
QString decode_utf8(QByteArrayView bytes);

// Decodes the bytes of a text file piece by piece, so that a file of any size
// can be read in chunks. The encoding is settled by the start of the file:
// - EF BB BF: UTF-8; FF FE 00 00: UTF-32 LE; 00 00 FE FF: UTF-32 BE;
//   FF FE: UTF-16 LE; FE FF: UTF-16 BE. The mark is dropped.
// - No mark: UTF-16 when its first line (from at least two code units up to
//   SNIFF_BYTES) has no NUL byte at one parity and a NUL in at least half of
//   its code units at the other, as ASCII text saved as UTF-16 does; else UTF-8.
// In UTF-16 an unpaired surrogate and a final odd byte become U+FFFD; in
// UTF-32 a surrogate, a value beyond U+10FFFF and 1 to 3 final bytes do. In
// every encoding CR LF and a lone CR become LF.
class TextDecoder {
public:
    static constexpr qsizetype SNIFF_BYTES = 1024;

    // Appends to `out` the text of `bytes`, the next piece of the input;
    // `last` says that no piece follows. Bytes that may belong to a sequence
    // continued by the next piece are kept back until then.
    void decode(QByteArrayView bytes, bool last, QString &out);

private:
    enum class Encoding { Unknown, Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

    void settle_encoding(bool last);
    qsizetype decode_settled(QByteArrayView bytes, bool last, QString &out);

    Encoding encoding_ = Encoding::Unknown;
    QByteArray held_; // the start while the encoding is open, or an unfinished end
};

} // namespace velamira
