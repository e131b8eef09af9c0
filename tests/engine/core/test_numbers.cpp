// Number reading and the bounded draw: the rules the desktop and the browser share.
#include "engine/Numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace engine;

TEST(ParseFixed, ReadsWholeDecimalNumbersOnly) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"12", true, 12},   {"-0.5", true, -0.5}, {".25", true, 0.25}, {"3.", true, 3},
        {"0.1", true, 0.1}, {"", false, 0},       {"+1", false, 0},    {"1e3", false, 0},
        {"1.5x", false, 0}, {" 1", false, 0},     {"inf", false, 0},   {"nan", false, 0},
        {"-", false, 0},    {".", false, 0},      {"1..2", false, 0},  {"1e999", false, 0},
    };
    for (const Case& c : cases) {
        double d = -7;
        float f = -7;
        EXPECT_EQ(ParseFixed(c.text, d), c.ok) << c.text;
        EXPECT_EQ(ParseFixed(c.text, f), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(d, c.value) << c.text;
            EXPECT_EQ(f, static_cast<float>(c.value)) << c.text;
        } else {
            EXPECT_EQ(d, -7) << "a refused text leaves the value alone: " << c.text;
        }
    }
}

// A seed asks the same questions everywhere: these are the draws the browser build
// must give too.
TEST(DrawBelow, FirstDrawsOfASeedArePinned) {
    std::mt19937 engine(5);
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < 10; ++i)
        draws.push_back(DrawBelow(engine, 45));
    EXPECT_EQ(draws, (std::vector<std::uint32_t>{26, 39, 7, 30, 26, 25, 37, 38, 33, 19}));
}

TEST(DrawBelow, ThrowsAwayTheUnevenTopOfTheRange) {
    // 2^32 = 1 * bound + 2^30: outputs below 2^30 would make small results likelier.
    const std::uint32_t bound = 3u << 30;
    std::mt19937 engine(11), copy(11);
    for (int i = 0; i < 200; ++i) {
        std::uint32_t raw;
        do
            raw = static_cast<std::uint32_t>(copy());
        while (raw < (1u << 30));
        ASSERT_EQ(DrawBelow(engine, bound), raw % bound);
    }
    EXPECT_EQ(DrawBelow(engine, 0), 0u);
    EXPECT_EQ(DrawBelow(engine, 1), 0u);
}

TEST(DrawInRange, StaysInTheHalfOpenRange) {
    std::mt19937 engine(3);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 2000; ++i) {
        int v = DrawInRange(engine, -2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        ++seen[static_cast<size_t>(v + 2)];
    }
    for (int n : seen)
        EXPECT_GT(n, 300);
    EXPECT_EQ(DrawInRange(engine, 4, 4), 4);
    EXPECT_EQ(DrawInRange(engine, 4, 1), 4);
    int wide = DrawInRange(engine, INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST(FormatShortest, WritesWhatTheDesktopLibraryWrites) {
    const std::pair<float, const char*> cases[] = {
        {0.1f, "0.1"},     {100.0f, "100"},   {1e20f, "1e+20"}, {-2.5e-7f, "-2.5e-07"},
        {0.5f, "0.5"},     {0.0f, "0"},       {-0.0f, "-0"},    {123456.0f, "123456"},
        {1.0e7f, "1e+07"}, {0.001f, "0.001"},
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(FormatShortest(value), text);
    EXPECT_EQ(FormatShortest(INFINITY), "inf");
    EXPECT_EQ(FormatShortest(-INFINITY), "-inf");
    // Arbitrary bit patterns, compared with the C++ library of this (desktop) build.
    std::mt19937 engine(7);
    for (int i = 0; i < 50000; ++i) {
        std::uint32_t bits = static_cast<std::uint32_t>(engine());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f)) continue;
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, f);
        ASSERT_EQ(FormatShortest(f), std::string(buf, res.ptr)) << bits;
    }
}
