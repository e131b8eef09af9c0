// Shared pieces of the fuzz targets: a scratch folder of this process's own, a copy of
// a fixture edition to break one file of at a time, and loading an edition as --check
// does. Targets abort only on a real fault (a crash, a sanitizer report, an exception
// or a broken invariant); a refused input is the expected outcome.
#pragma once

#include "game/content/RegionsGenerator.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzzsupport {

namespace fs = std::filesystem;

// GEOQUIZ_FUZZ_SCRATCH, else ./fuzz-scratch; one subfolder per process.
inline fs::path Scratch() {
    static fs::path dir = [] {
        const char* base = std::getenv("GEOQUIZ_FUZZ_SCRATCH");
        fs::path d = fs::path(base && *base ? base : "fuzz-scratch") / std::to_string(::getpid());
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

inline void WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                static_cast<std::streamsize>(size));
}

// A copy of the fixture edition `name` in the scratch folder, made once.
inline fs::path FixtureCopy(const std::string& name) {
    fs::path dir = Scratch() / name;
    if (!fs::exists(dir)) fs::copy(fs::path(GEOQUIZ_FIXTURES) / name, dir, fs::copy_options::recursive);
    return dir;
}

// Builds the edition in `dir` as start-up does; a refusal must come with its line.
inline void LoadAndCheck(const fs::path& dir, const fs::path& strings) {
    EditionSource source;
    source.editionDir = dir.string();
    source.stringsTablePath = strings.string();
    EditionLoadResult result = LoadEdition(source);
    if (!result.ok() && (!result.error || result.error->Line().empty())) std::abort();
    if (result.ok() && result.error) std::abort();
    if (result.error && result.error->Line().find('\n') != std::string::npos) std::abort();
}

// Replaces one file of a fixture copy with the input, builds, and puts it back.
inline void BreakOneFile(const std::string& fixture, const std::string& file,
                         const uint8_t* data, size_t size) {
    static fs::path dir = FixtureCopy(fixture);
    static std::string original = [&] {
        std::ifstream in(dir / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    WriteFile(dir / file, data, size);
    LoadAndCheck(dir, dir / "GameStrings.csv");
    std::ofstream(dir / file, std::ios::binary) << original;
}

} // namespace fuzzsupport
