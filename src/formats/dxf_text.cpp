/*
 * Turns the raw bytes of a drawing's text values into plain QString text. The work goes in stages:
 * dxf_code_page picks the encoding from two header values, dxf_decode makes characters of the
 * bytes and then resolves the escapes, and dxf_mtext_plain strips inline formatting from text
 * already decoded. That order matters, because dxf_mtext_plain takes an undecoded \U+0103 for a
 * formatting code and drops it with what follows up to a semicolon. No state is kept between
 * calls, and malformed input gives replacement characters or literal text, not an error.
 */
#include "formats/dxf_text.h"

#include <QChar>

namespace velamira {

namespace {

// Bytes 0x80..0xFF of the Windows code pages of drawings before R2007; bytes
// below 0x80 are ASCII in both. Undefined bytes give U+FFFD.
constexpr char16_t CP1250_HIGH[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};
// From 0xA0 up the entry equals the byte itself, so this table departs from Latin-1 just in
// 0x80..0x9F. Like CP1250_HIGH it is indexed by byte minus 0x80 and needs its 128 entries in byte
// order.
constexpr char16_t CP1252_HIGH[128] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// -1 marks a character that is not a hex digit, so it has to be tested before the value is used.
int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Surrogate codes and values past U+10FFFF are not characters on their own; they become U+FFFD
// instead of leaving an unpaired surrogate in the string.
void append_code_point(QString &out, char32_t c)
{
    if (c >= 0x110000 || (c >= 0xD800 && c <= 0xDFFF)) {
        out.append(QChar(0xFFFD));
        return;
    }
    const char32_t one[1] = {c};
    out.append(QString::fromUcs4(one, 1));
}

// The bytes of a value as text, without escapes.
QString decode_bytes(std::string_view raw, DxfCodePage page)
{
    bool ascii = true;
    for (const char c : raw) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Bytes below 0x80 mean the same in all three code pages, so pure ASCII text skips the page
    // choice and the loop over bytes.
    if (ascii)
        return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
    if (page == DxfCodePage::Utf8)
        return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    const char16_t *high = page == DxfCodePage::Cp1250 ? CP1250_HIGH : CP1252_HIGH;
    QString out;
    out.reserve(qsizetype(raw.size()));
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        // Byte 0xE3 reads entry 99 (0xE3 - 0x80): ă in CP1250_HIGH, ã in CP1252_HIGH.
        out.append(b < 0x80 ? QChar(b) : QChar(high[b - 0x80]));
    }
    return out;
}

} // namespace

// The six-character check makes the string comparison follow the version number: AC1032 sorts
// after AC1021, AC1009 before it. A version of another shape, an empty one included, leaves the
// choice to $DWGCODEPAGE, which is compared without regard to case or surrounding spaces.
DxfCodePage dxf_code_page(std::string_view version, std::string_view dwgcodepage)
{
    // From R2007 (AC1021) on, the file is UTF-8 whatever $DWGCODEPAGE says.
    if (version.size() == 6 && version.substr(0, 2) == "AC" && version >= "AC1021")
        return DxfCodePage::Utf8;
    const QString page =
        QString::fromLatin1(dwgcodepage.data(), qsizetype(dwgcodepage.size())).trimmed().toUpper();
    if (page == u"ANSI_1250")
        return DxfCodePage::Cp1250;
    return DxfCodePage::Cp1252;
}

QString dxf_decode(std::string_view raw, DxfCodePage page)
{
    const QString text = decode_bytes(raw, page);
    // Both kinds of escape start with one of these characters; without them the text is already
    // final.
    if (!text.contains(u'\\') && !text.contains(u'%'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // \U+XXXX: one character by its code
        if (c == u'\\' && i + 6 < text.size() && (text[i + 1] == u'U' || text[i + 1] == u'u') &&
            text[i + 2] == u'+') {
            // The digits of \U+0103 build up as 0, 1, 16, 259, which is ă.
            char32_t code = 0;
            int digits = 0;
            for (; digits < 4; ++digits) {
                const QChar h = text[i + 3 + digits];
                // The range check comes before the narrowing to char: Ł (U+0141) would otherwise
                // shrink to 0x41 and pass for the digit A.
                const int v = h.unicode() < 0x80 ? hex_value(char(h.unicode())) : -1;
                if (v < 0)
                    break;
                code = code * 16 + char32_t(v);
            }
            if (digits == 4) {
                append_code_point(out, code);
                // Together with the loop's own step this passes the seven characters of the
                // escape. With fewer than four hex digits nothing is consumed, and the backslash
                // is copied as it stands.
                i += 6;
                continue;
            }
        }
        if (c == u'%' && i + 2 < text.size() && text[i + 1] == u'%') {
            const char16_t k = text[i + 2].toLower().unicode();
            // Null means an unknown code, which is copied as it is; an empty string means a known
            // toggle, which is removed. 45%%d becomes 45°.
            const char16_t *replacement = nullptr;
            switch (k) {
            case u'd': replacement = u"\u00B0"; break;
            case u'p': replacement = u"\u00B1"; break;
            case u'c': replacement = u"\u2300"; break;
            case u'%': replacement = u"%"; break;
            case u'u':
            case u'o':
            case u'k': replacement = u""; break; // underline, overline, strike
            default: break;
            }
            if (replacement) {
                out.append(QString::fromUtf16(replacement));
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

// A backslash takes the next character with it, so an escaped brace is kept while a bare one is
// dropped. {\H2.5;Nr. \S1^2;} gives "Nr. 1/2".
QString dxf_mtext_plain(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'{' || c == u'}')
            continue;
        // A backslash at the very end has no code letter after it, so it is kept as text.
        if (c != u'\\' || i + 1 >= text.size()) {
            out.append(c);
            continue;
        }
        const QChar k = text[++i];
        switch (k.unicode()) {
        case u'P':
        case u'X': out.append(u'\n'); break; // new paragraph, line break
        case u'~': out.append(u' '); break;  // non-breaking space
        case u'\\':
        case u'{':
        case u'}': out.append(k); break;
        // Toggles take no argument and no semicolon. They need their own cases, since the default
        // branch would drop the words after them up to the next semicolon.
        case u'L':
        case u'l':
        case u'O':
        case u'o':
        case u'K':
        case u'k': break; // toggles
        // The loop stops on the semicolon, which the outer step then passes. If there is none, the
        // rest of the text belongs to the fraction.
        case u'S': {
            // stacked fraction a^b, a/b or a#b up to ";": shown as a/b
            for (++i; i < text.size() && text[i] != u';'; ++i)
                out.append(text[i] == u'^' || text[i] == u'#' ? QChar(u'/') : text[i]);
            break;
        }
        default:
            // \f...; \H...; \C...; \A...; \W...; \Q...; \T...; \p...; and the
            // like: formatting up to the semicolon.
            if (k.isLetter()) {
                while (i + 1 < text.size() && text[i + 1] != u';')
                    ++i;
                // Lands on the semicolon, so the outer step goes on with the character after it.
                // Without a semicolon the rest of the value is taken as formatting.
                ++i;
            } else {
                out.append(u'\\');
                out.append(k);
            }
        }
    }
    return out;
}

} // namespace velamira
