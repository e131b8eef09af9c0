// Helpers of the content tests: fixture paths, throw-away copies of a fixture to
// break, and loading an edition folder with its own strings table.
#pragma once

#include "game/content/RegionsGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace contenttest {

namespace fs = std::filesystem;

inline std::string Fixture(const std::string& name) {
    return std::string(GEOQUIZ_FIXTURES) + "/" + name;
}

inline EditionLoadResult Load(const std::string& dir) {
    EditionSource source;
    source.editionDir = dir;
    source.stringsTablePath = dir + "/GameStrings.csv";
    return LoadEdition(source);
}

// Loads a fixture and fails the test with the error line when it does not build.
inline std::unique_ptr<const Edition> LoadOk(const std::string& dir) {
    EditionLoadResult result = Load(dir);
    EXPECT_TRUE(result.ok()) << (result.error ? result.error->Line() : std::string());
    return std::move(result.content);
}

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A copy of a fixture in a fresh temporary folder, removed with the object.
class FixtureCopy {
public:
    explicit FixtureCopy(const std::string& name) {
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("geoquiz-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::copy(Fixture(name), dir_, fs::copy_options::recursive);
    }
    ~FixtureCopy() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    FixtureCopy(const FixtureCopy&) = delete;
    FixtureCopy& operator=(const FixtureCopy&) = delete;

    std::string Dir() const { return dir_.string(); }
    fs::path File(const std::string& name) const { return dir_ / name; }
    // Replaces the first occurrence of `from`; the test fails when there is none.
    void Replace(const std::string& file, const std::string& from, const std::string& to) const {
        std::string text = ReadText(File(file));
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " not in " << file;
        text.replace(at, from.size(), to);
        WriteText(File(file), text);
    }
    void Remove(const std::string& file) const { fs::remove(File(file)); }
    void Append(const std::string& file, const std::string& text) const {
        WriteText(File(file), ReadText(File(file)) + text);
    }

private:
    fs::path dir_;
};

} // namespace contenttest
