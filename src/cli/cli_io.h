#pragma once
// Input and output of velamira-cli: UTF-8 in, UTF-8 out.
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <string_view>

namespace velamira::cli {

// The text of `path`, or of standard input for "-", read like an imported
// file. On failure prints "velamira-cli: <reason>" on stderr and returns nothing.
std::optional<QString> read_input(const QString &path);

// A file, or standard input for "-", read piece by piece as its bytes arrive.
class Input {
public:
    // On failure prints "velamira-cli: <reason>" on stderr and returns false.
    bool open(const QString &path);
    // Reads up to `size` bytes: what a pipe holds now, or the next piece of a
    // file. Returns 0 at the end; on failure prints the reason and returns -1.
    qint64 read_some(char *data, qint64 size);

private:
    QString path_;
    QFile file_;
    int fd_ = -1;
};

// Writes `text` to standard output; false once a write has failed.
bool write_out(std::string_view text);
// Sends what is written on; false when that or any earlier write failed, in
// which case "velamira-cli: Nu pot scrie ieșirea: <reason>" is printed
// (once) on stderr.
bool flush_out();
// Prints "velamira-cli: <message>" and a line break on stderr.
void report_error(const QString &message);

} // namespace velamira::cli
