// The input limits: files read whole only up to their length cap, JSON refused past
// its nesting limit before the parser builds anything, faults placed at line and column.
#include "engine/InputLimits.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

TEST(InputLimits, FilesAreReadUpToTheirCap) {
    char tmpl[] = "/tmp/geoquiz-limits-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    std::string file = (dir / "t.csv").string();
    std::ofstream(file) << "0123456789";
    std::string text, error;
    EXPECT_TRUE(ReadInputFile(file, text, error, 10));
    EXPECT_EQ(text, "0123456789");
    EXPECT_FALSE(ReadInputFile(file, text, error, 9));
    EXPECT_EQ(error, "the file is 10 bytes, more than the limit of 9");
    EXPECT_EQ(InputFileReads(file), 1) << "a refused read is not a read";
    EXPECT_FALSE(ReadInputFile(dir.string(), text, error));
    EXPECT_EQ(error, "cannot read the file: it is a folder");
    EXPECT_FALSE(ReadInputFile("/dev/zero", text, error)) << "endless, never read whole";
    EXPECT_EQ(error, "cannot read the file: it is not a regular file");
    fs::remove_all(dir);
}

TEST(InputLimits, JsonNestingIsCappedAndFaultsArePlaced) {
    nlohmann::json doc;
    int line = 0, column = 0;
    std::string reason;
    std::string deepest = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_TRUE(ParseJsonLimited(deepest, doc, line, column, reason)) << reason;
    EXPECT_FALSE(ParseJsonLimited("[" + deepest + "]", doc, line, column, reason));
    EXPECT_EQ(reason, "nested deeper than 128 levels");
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, kMaxJsonDepth + 1);
    // Brackets inside strings, escaped quotes included, are text.
    std::string quoted = "{\"a\": \"\\\"" + std::string(500, '[') + "\"}";
    EXPECT_TRUE(ParseJsonLimited(quoted, doc, line, column, reason)) << reason;
    EXPECT_FALSE(ParseJsonLimited("{\n  \"a\": tru\n}", doc, line, column, reason));
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 11);
    EXPECT_FALSE(ParseJsonLimited("[1e400]", doc, line, column, reason));
    EXPECT_EQ(reason, "not valid JSON: number overflow parsing '1e400'");
}

// The fast reader takes well-formed JSON to the very value the library's parser builds
// (the dump tells 1 from 1.0 and keeps -0.0), and leaves every fault to the library.
TEST(InputLimits, FastJsonReadsAsTheLibraryDoes) {
    const char* const taken[] = {
        R"({"a": [1, -2, 3.25, -0, -0.0, 0, 1e2, 1E-2, 2.5e+3, 0.1, 316.7, -293.9]})",
        "[18446744073709551615, 18446744073709551616, -9223372036854775808, "
        "-9223372036854775809, 123456789012345678901234567890]",
        "[5e-324, 1e-400, 1.7976931348623157e308, 0.30000000000000004, 9007199254740993.0]",
        R"(["\u00e9\ud83d\ude00\n\t\"\\\/\b\f\r", "é€😀", "\u0000", ""])",
        R"({"a": 1, "a": {"b": [true, false, null]}, "": []})",
        " \t\r\n{ } ",
        "\"text\"",
        "-12",
    };
    for (const char* text : taken) {
        nlohmann::json fast;
        ASSERT_TRUE(ParseJsonFast(text, fast)) << text;
        EXPECT_EQ(fast.dump(), nlohmann::json::parse(text).dump()) << text;
    }
    const std::string refused[] = {
        "",
        "[01]",
        "[1.]",
        "[.5]",
        "[+1]",
        "[1e]",
        "[-]",
        "[1,]",
        "{\"a\" 1}",
        "{\"a\":1,}",
        "nul",
        "[1] 2",
        "[1e400]",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\ud800\\u0041\"",
        "\"\\x\"",
        "\"a\nb\"",
        "\"\xC0\x80\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xE2\x82\"",
        "\"\x80\"",
        "\xEF\xBB\xBF{}",
        std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'),
    };
    for (const std::string& text : refused) {
        nlohmann::json fast;
        EXPECT_FALSE(ParseJsonFast(text, fast)) << text;
    }
    // A refused document still reads through the library where it is valid JSON.
    nlohmann::json doc;
    int line = 0, column = 0;
    std::string reason;
    ASSERT_TRUE(ParseJsonLimited("\xEF\xBB\xBF{\"a\": 0.5}", doc, line, column, reason)) << reason;
    EXPECT_EQ(doc.dump(), R"({"a":0.5})");
}
