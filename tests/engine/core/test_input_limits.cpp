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
