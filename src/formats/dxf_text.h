#pragma once
// The text values of a DXF drawing: code pages, \U+XXXX escapes, %% codes
// and the inline formatting of MTEXT.
#include <QString>
#include <string_view>

namespace velamira {

enum class DxfCodePage { Utf8, Cp1250, Cp1252 };

// The code page of a drawing's text: UTF-8 from R2007 ($ACADVER AC1021) on,
// before that the one $DWGCODEPAGE names (ANSI_1250; anything else is read
// as ANSI_1252).
DxfCodePage dxf_code_page(std::string_view version, std::string_view dwgcodepage);

// A text value: its bytes in `page` (ill-formed UTF-8 gives U+FFFD), then
// \U+XXXX as the character it names, %%d as °, %%p as ±, %%c as ⌀, %%% as %,
// and the underline/overline/strike toggles %%u %%o %%k removed.
QString dxf_decode(std::string_view raw, DxfCodePage page);

// The words of an MTEXT value without its formatting: \P and \X become line
// feeds, braces and codes such as \fArial|b0; or \H2.5; are dropped, a
// stacked fraction \S1^2; shows as 1/2, \\ \{ \} are the characters.
QString dxf_mtext_plain(const QString &text);

} // namespace velamira
