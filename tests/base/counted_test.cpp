// Romanian counts: singular for one, "de" from 20 on within each hundred.
#include "base/counted.h"

#include <gtest/gtest.h>

namespace velamira {
namespace {

// Puts counted through a table of numbers chosen where Romanian grammar changes, and counted_words
// through one number to see the words without it.
TEST(Counted, SingularPluralAndDe)
{
    // The last two digits decide: 101, 119 and 1013 leave 1, 19 and 13 and go without "de", while
    // 100 and 120 leave 0 and 20 and take it. Plain 0 is the exception and takes none.
    const struct {
        std::int64_t n;
        const char *text;
    } cases[] = {
        {0, "0 puncte convertite"},          {1, "1 punct convertit"},
        {2, "2 puncte convertite"},          {19, "19 puncte convertite"},
        {20, "20 de puncte convertite"},     {99, "99 de puncte convertite"},
        {100, "100 de puncte convertite"},   {101, "101 puncte convertite"},
        {119, "119 puncte convertite"},      {120, "120 de puncte convertite"},
        {1000, "1000 de puncte convertite"}, {7700000, "7700000 de puncte convertite"},
        {1013, "1013 puncte convertite"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(counted(c.n, "punct convertit", "puncte convertite").toStdString(), c.text);
    EXPECT_EQ(counted_words(21, "eroare", "erori").toStdString(), "de erori");
    EXPECT_EQ(counted(1, "eroare", "erori").toStdString(), "1 eroare");
    EXPECT_EQ(counted(0, "eroare", "erori").toStdString(), "0 erori");
}

} // namespace
} // namespace velamira
