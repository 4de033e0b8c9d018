#include "base/spool.h"

#include <QByteArray>
#include <gtest/gtest.h>

using namespace velamira;

namespace {

QByteArray everything(const Spool &spool)
{
    QByteArray out;
    EXPECT_TRUE(spool.write_to([&](QByteArrayView bytes) {
        out.append(bytes);
        return true;
    }));
    return out;
}

} // namespace

// Held in memory or moved to the temporary file after a few pieces, a spool
// gives back what was appended, read whole or at any place, across pieces
// and across the border between the file and memory.
TEST(Spool, GivesBackWhatWasAppendedInMemoryOrInItsFile)
{
    struct Case {
        const char *what;
        qsizetype memory;
        bool in_file;
    } cases[] = {{"in memory", 1 << 20, false}, {"in the file", 10, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Spool spool(c.memory);
        QByteArray expected;
        for (int i = 0; i < 7; ++i) {
            const QByteArray piece = QByteArray::number(i).repeated(i + 3);
            spool.append(QByteArrayView(piece));
            expected += piece;
        }
        EXPECT_EQ(spool.in_file(), c.in_file);
        EXPECT_EQ(spool.size(), expected.size());
        EXPECT_EQ(everything(spool), expected);
        for (qint64 at = 0; at < expected.size(); at += 3)
            for (qsizetype length : {1, 4, 9})
                if (at + length <= expected.size())
                    EXPECT_EQ(spool.read(at, length), expected.mid(at, length)) << at;
        EXPECT_TRUE(spool.read(expected.size() - 1, 2).isEmpty()) << "past the end";

        spool.clear();
        EXPECT_TRUE(spool.empty());
        EXPECT_TRUE(everything(spool).isEmpty());
        spool.append(QByteArrayView("again, after clear"));
        EXPECT_EQ(everything(spool), QByteArray("again, after clear"));
    }
}

TEST(Spool, StopsWhenTheTakerDoes)
{
    Spool spool(4);
    for (const char *piece : {"one ", "two ", "three"})
        spool.append(QByteArrayView(piece));
    int calls = 0;
    EXPECT_FALSE(spool.write_to([&](QByteArrayView) { return ++calls < 1; }));
    EXPECT_EQ(calls, 1);
}
