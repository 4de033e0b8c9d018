#pragma once
// Input and output of velamira-cli: UTF-8 in, UTF-8 out.
#include <QString>
#include <optional>
#include <string_view>

namespace velamira::cli {

// The text of `path`, or of standard input for "-", read like an imported
// file. On failure prints "velamira-cli: <reason>" on stderr and returns nothing.
std::optional<QString> read_input(const QString &path);

void write_out(std::string_view text);
// Prints "velamira-cli: <message>" and a line break on stderr.
void report_error(const QString &message);

} // namespace velamira::cli
