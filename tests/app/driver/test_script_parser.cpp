// Script reading: word splitting with quotes and comments, and the argument checks of
// every command.
#include "app/driver/ScriptParser.h"

#include <gtest/gtest.h>

#include <random>

using driver::CommandKind;
using driver::ParseLine;
using driver::PrintWhat;

namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

TEST(SplitWords, SplitsAtSpacesKeepsQuotedSpacesDropsComments) {
    const SplitCase cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"# only a comment", {}},
        {"tap PlayButton", {"tap", "PlayButton"}},
        {"  tap\tPlayButton  ", {"tap", "PlayButton"}},
        {"tap PlayButton # why", {"tap", "PlayButton"}},
        {"tap PlayButton#not-a-comment", {"tap", "PlayButton#not-a-comment"}},
        {"print text \"Region name\"", {"print", "text", "Region name"}},
        {"print text \"a # b\"", {"print", "text", "a # b"}},
        {"print text \"\"", {"print", "text", ""}},
        {"x \"say \\\"hi\\\"\" y", {"x", "say \"hi\"", "y"}},
        {"x \"back\\\\slash\"", {"x", "back\\slash"}},
        {"x \"keep \\n as is\"", {"x", "keep \\n as is"}},
        {"quit\r", {"quit"}},
        {"x \"q\"# comment", {"x", "q"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words;
        std::string reason;
        EXPECT_TRUE(driver::SplitWords(c.line, words, reason)) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
}

TEST(SplitWords, RefusesBrokenQuotes) {
    for (const char* line : {"tap \"Play", "tap \"Play\"Button", "tap Pl\"ay\"", "x \"a\\\""}) {
        std::vector<std::string> words;
        std::string reason;
        EXPECT_FALSE(driver::SplitWords(line, words, reason)) << line;
        EXPECT_FALSE(reason.empty()) << line;
    }
}

TEST(ParseLine, ReadsEveryCommandForm) {
    auto p = ParseLine("frames 12");
    ASSERT_TRUE(p.hasCommand);
    EXPECT_EQ(p.command.kind, CommandKind::Frames);
    EXPECT_EQ(p.command.count, 12);

    p = ParseLine("wait 0.5");
    ASSERT_TRUE(p.hasCommand);
    EXPECT_EQ(p.command.kind, CommandKind::Wait);
    EXPECT_DOUBLE_EQ(p.command.numbers.at(0), 0.5);

    p = ParseLine("drag -100 +20.5 300 0 10");
    ASSERT_TRUE(p.hasCommand) << p.error;
    EXPECT_EQ(p.command.kind, CommandKind::Drag);
    EXPECT_EQ(p.command.numbers, (std::vector<double>{-100, 20.5, 300, 0}));
    EXPECT_EQ(p.command.count, 10);

    p = ParseLine("pinch 0 0 100 400 8");
    ASSERT_TRUE(p.hasCommand) << p.error;
    EXPECT_EQ(p.command.kind, CommandKind::Pinch);
    EXPECT_EQ(p.command.count, 8);

    p = ParseLine("page m9_Pager 2");
    ASSERT_TRUE(p.hasCommand);
    EXPECT_EQ(p.command.kind, CommandKind::Page);
    EXPECT_EQ(p.command.name, "m9_Pager");
    EXPECT_EQ(p.command.count, 2);

    p = ParseLine("tap-region FR(2A)");
    ASSERT_TRUE(p.hasCommand);
    EXPECT_EQ(p.command.kind, CommandKind::TapRegion);
    EXPECT_EQ(p.command.name, "FR(2A)");

    p = ParseLine("tap-at -26.5 310");
    ASSERT_TRUE(p.hasCommand) << p.error;
    EXPECT_EQ(p.command.kind, CommandKind::TapAt);
    EXPECT_EQ(p.command.numbers, (std::vector<double>{-26.5, 310}));
    EXPECT_EQ(ParseLine("tap-at 1").error, "usage: tap-at X Y");
    EXPECT_EQ(ParseLine("tap-at 1 y").error, "\"y\" is not a number");

    p = ParseLine("screenshot \"out dir/a.png\"");
    ASSERT_TRUE(p.hasCommand);
    EXPECT_EQ(p.command.name, "out dir/a.png");

    p = ParseLine("quit # done");
    ASSERT_TRUE(p.hasCommand);
    EXPECT_EQ(p.command.kind, CommandKind::Quit);
}

TEST(ParseLine, ReadsEveryPrintForm) {
    const std::pair<const char*, PrintWhat> cases[] = {
        {"print menu", PrintWhat::Menu},         {"print text A", PrintWhat::Text},
        {"print visible A", PrintWhat::Visible}, {"print node A", PrintWhat::Node},
        {"print pref A", PrintWhat::Pref},       {"print question", PrintWhat::Question},
        {"print options", PrintWhat::Options},   {"print score", PrintWhat::Score},
        {"print events", PrintWhat::Events},     {"print sounds", PrintWhat::Sounds},
        {"print urls", PrintWhat::Urls},         {"print region VA", PrintWhat::Region},
    };
    for (const auto& [line, what] : cases) {
        auto p = ParseLine(line);
        ASSERT_TRUE(p.hasCommand) << line << ": " << p.error;
        EXPECT_EQ(p.command.kind, CommandKind::Print);
        EXPECT_EQ(p.command.what, what) << line;
    }
    EXPECT_EQ(ParseLine("print text \"m2 Title\"").command.name, "m2 Title");
}

TEST(ParseLine, BlankAndCommentLinesAreNoCommand) {
    for (const char* line : {"", "  ", "# x", "\t# tap A"}) {
        auto p = ParseLine(line);
        EXPECT_FALSE(p.hasCommand) << line;
        EXPECT_TRUE(p.error.empty()) << line;
    }
}

TEST(ParseDecimal, TakesTheUsualDecimalForms) {
    const std::pair<const char*, double> good[] = {
        {"12", 12},     {"-0.5", -0.5},  {"+2", 2},      {".5", 0.5},        {"5.", 5},
        {"1e-3", 1e-3}, {"2.5E+2", 250}, {"-1E2", -100}, {"0.0001", 0.0001},
    };
    for (const auto& [word, value] : good) {
        double v = -99;
        EXPECT_TRUE(driver::ParseDecimal(word, v)) << word;
        EXPECT_DOUBLE_EQ(v, value) << word;
    }
    for (const char* word : {"", "+", "-", "e5", "1e+", "1.2.3", "--1", "1 ", "infinity", "NaN",
                             "0x1p3", "1e309", "١"}) {
        double v = 0;
        EXPECT_FALSE(driver::ParseDecimal(word, v)) << word;
    }
    auto p = ParseLine("frames 100000");
    EXPECT_TRUE(p.hasCommand) << p.error;
    EXPECT_EQ(p.command.count, 100000);
}

TEST(ParseLine, RefusesMalformedLinesWithAReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"jump", "unknown command \"jump\""},
        {"Tap PlayButton", "unknown command \"Tap\""},
        {"frames", "usage: frames N"},
        {"frames 1 2", "usage: frames N"},
        {"frames -1", "\"-1\" is not a whole number of frames"},
        {"frames 2.5", "\"2.5\" is not a whole number of frames"},
        {"frames 99999999999",
         "\"99999999999\" is more frames than one command may run (at most 100000)"},
        {"frames 2147483647",
         "\"2147483647\" is more frames than one command may run (at most 100000)"},
        {"frames 100001", "\"100001\" is more frames than one command may run (at most 100000)"},
        {"drag 0 0 1 1 2147483647",
         "\"2147483647\" is more frames than one command may run (at most 100000)"},
        {"pinch 0 0 1 2 100001",
         "\"100001\" is more frames than one command may run (at most 100000)"},
        {"wait soon", "\"soon\" is not a number"},
        {"wait -1", "wait needs a time of at least 0 seconds"},
        {"wait nan", "\"nan\" is not a number"},
        {"wait inf", "\"inf\" is not a number"},
        {"wait 0x10", "\"0x10\" is not a number"},
        {"wait 1e400", "\"1e400\" is not a number"},
        {"wait 1e", "\"1e\" is not a number"},
        {"wait .", "\".\" is not a number"},
        {"wait 1,5", "\"1,5\" is not a number"},
        {"tap", "usage: tap NAME"},
        {"tap a b", "usage: tap NAME"},
        {"tap \"\"", "usage: tap NAME"},
        {"drag 1 2 3 4", "usage: drag X Y DX DY FRAMES"},
        {"drag 1 2 x 4 5", "\"x\" is not a number"},
        {"drag 1 2 3 4 0", "\"0\" is not a number of frames of at least 1"},
        {"pinch 0 0 0 100 5", "pinch distances must be greater than 0"},
        {"page P", "usage: page PAGER N"},
        {"page P -1", "\"-1\" is not a page number (0 is the first page)"},
        {"print", "usage: print WHAT [NAME]"},
        {"print colour", "unknown print form \"colour\""},
        {"print text", "usage: print text NAME"},
        {"print pref", "usage: print pref KEY"},
        {"print menu 9", "usage: print menu"},
        {"quit now", "usage: quit"},
        {"tap \"open", "unclosed quote"},
    };
    for (const auto& [line, reason] : cases) {
        auto p = ParseLine(line);
        EXPECT_FALSE(p.hasCommand) << line;
        EXPECT_EQ(p.error, reason) << line;
    }
}

} // namespace

namespace {

// Random lines made of the characters that matter to the reader: every one either
// gives a command or a reason, never both, never a crash.
TEST(ParseLine, RandomLinesGiveACommandOrAReason) {
    std::mt19937 rng(12345);
    const std::string alphabet = "ab \t\"\\#-.0123456789e+\r";
    const std::vector<std::string> starts = {"tap ",    "print text ", "drag ", "page P ", "wait ",
                                             "frames ", "pinch 0 0 ",  "",      "print "};
    for (int i = 0; i < 20000; ++i) {
        std::string line = starts[rng() % starts.size()];
        int n = static_cast<int>(rng() % 24);
        for (int k = 0; k < n; ++k)
            line += alphabet[rng() % alphabet.size()];
        auto p = ParseLine(line);
        EXPECT_FALSE(p.hasCommand && !p.error.empty()) << line;
        if (p.hasCommand &&
            (p.command.kind == CommandKind::Drag || p.command.kind == CommandKind::Pinch)) {
            EXPECT_EQ(p.command.numbers.size(), 4u) << line;
            EXPECT_GE(p.command.count, 1) << line;
        }
    }
}

} // namespace
