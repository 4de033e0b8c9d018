#pragma once
// Writing JSON values into a line of output.
#include <QStringView>
#include <optional>
#include <string>

namespace velamira::cli {

// `text` as a JSON string in UTF-8: quotes, backslashes and control
// characters escaped, everything else as it is.
void append_json_string(std::string &out, QStringView text);

// The shortest number text that reads back as the same double. JSON has no
// infinity; an infinite value is written 1e999, which JSON readers take as
// infinite.
void append_json_number(std::string &out, double value);

// A number, or null when there is none.
void append_json_number(std::string &out, std::optional<double> value);

} // namespace velamira::cli
