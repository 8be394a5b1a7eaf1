// SPDX-License-Identifier: MIT
// The info table at a terminal's width: a long list of labels wraps within its column,
// the other columns stay aligned, and a table that fits is printed as it is.
#include "host/text/text_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

std::string printed(const std::vector<std::vector<std::string>>& rows, size_t width)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    host::printTable({"#", "id", "range", "now"}, rows, file.get(), width);
    std::string text(static_cast<size_t>(std::ftell(file.get())), '\0');
    std::rewind(file.get());
    EXPECT_EQ(std::fread(text.data(), 1, text.size(), file.get()), text.size());
    return text;
}

const std::vector<std::vector<std::string>> kRows = {
    {"0", "mode", "Classic Modern Vintage Clean Warm", "Classic"},
    {"1", "depth", "0 .. 100", "75.0"},
};

TEST(TextTable, WrapsTheWidestColumnAtSpaces)
{
    EXPECT_EQ(printed(kRows, 30),
              "  # id    range        now\n"
              "  0 mode  Classic      Classic\n"
              "          Modern\n"
              "          Vintage\n"
              "          Clean Warm\n"
              "  1 depth 0 .. 100     75.0\n");
}

TEST(TextTable, KeepsATableThatFits)
{
    EXPECT_EQ(printed(kRows, 51),
              "  # id    range                             now\n"
              "  0 mode  Classic Modern Vintage Clean Warm Classic\n"
              "  1 depth 0 .. 100                          75.0\n");
}

// A word is never cut, nor a range: past the narrowest the table can be, lines stay longer.
TEST(TextTable, NarrowsNoColumnBelowItsLongestWord)
{
    EXPECT_EQ(printed({{"0", "mode", "Extraordinary Fine", "Fine"}}, 10),
              "  # id   range         now\n"
              "  0 mode Extraordinary Fine\n"
              "         Fine\n");
    EXPECT_EQ(printed({{"0", "gain", "-24 .. 6", "0.0"}}, 10),
              "  # id   range    now\n"
              "  0 gain -24 .. 6 0.0\n");
}

// Labels that hold spaces are told apart by commas, also where they wrap.
TEST(TextTable, SeparatesLabelsWithSpacesByCommas)
{
    EXPECT_EQ(host::labelsCell({"1/4", "1/8T"}), "1/4 1/8T");
    const std::string cell = host::labelsCell({"Downmix to Mono", "Left only", "Swap"});
    EXPECT_EQ(cell, "Downmix to Mono, Left only, Swap");
    EXPECT_EQ(printed({{"0", "routing", cell, "Swap"}}, 32),
              "  # id      range           now\n"
              "  0 routing Downmix to      Swap\n"
              "            Mono, Left\n"
              "            only, Swap\n");
}

}  // namespace
