// Libraries loaded when first needed: a function found is called, and what
// a missing library or function is said to be.
#include "base/run_time_library.h"

#include <cstddef>
#include <gtest/gtest.h>

using namespace velamira;

TEST(RunTimeLibrary, AMissingLibraryIsNamedWithTheReason)
{
    RunTimeLibrary library(QStringLiteral("libvelamira-absent.so.1"));
    EXPECT_EQ(library.resolve<void (*)()>("anything"), nullptr);
    EXPECT_TRUE(library.error().startsWith(
        QStringLiteral("biblioteca libvelamira-absent.so.1 nu a putut fi încărcată: ")))
        << library.error().toStdString();
}

TEST(RunTimeLibrary, FindsFunctionsAndNamesTheFirstOneMissing)
{
    RunTimeLibrary library(QStringLiteral("libc.so.6"));
    const auto length = library.resolve<std::size_t (*)(const char *)>("strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("Stereo70"), 8u);
    EXPECT_TRUE(library.error().isEmpty());
    EXPECT_EQ(library.resolve<void (*)()>("velamira_absent"), nullptr);
    EXPECT_EQ(library.resolve<void (*)()>("velamira_also_absent"), nullptr);
    EXPECT_TRUE(library.error().endsWith(QStringLiteral(" nu are funcția velamira_absent")))
        << library.error().toStdString();
    // What was found stays usable.
    EXPECT_EQ(library.resolve<std::size_t (*)(const char *)>("strlen")("WGS84"), 5u);
}
