// The whole edition loader over a folder image: the input holds files as
// "\n--- NAME\n" followed by the file's bytes up to the next such line. Names are kept
// to one plain file name each; GameStrings.csv in the image is the strings table.
#include "FuzzSupport.h"

#include <cstdint>
#include <set>

namespace {

bool PlainName(const std::string& name) {
    if (name.empty() || name.size() > 80 || name == "." || name == "..") return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-'))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    std::string image(reinterpret_cast<const char*>(data), size);
    fs::path dir = fuzzsupport::Scratch() / "edition";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string mark = "\n--- ";
    size_t at = image.find(mark);
    int files = 0;
    while (at != std::string::npos && files < 200) {
        size_t nameEnd = image.find('\n', at + mark.size());
        if (nameEnd == std::string::npos) break;
        std::string name = image.substr(at + mark.size(), nameEnd - at - mark.size());
        size_t next = image.find(mark, nameEnd + 1);
        std::string body = image.substr(nameEnd + 1, next == std::string::npos ? std::string::npos
                                                                              : next - nameEnd - 1);
        if (PlainName(name)) {
            std::ofstream(dir / name, std::ios::binary) << body;
            ++files;
        }
        at = next;
    }
    fs::path strings = dir / "GameStrings.csv";
    if (!fs::exists(strings)) strings = fs::path(GEOQUIZ_FIXTURES) / "states" / "GameStrings.csv";
    fuzzsupport::LoadAndCheck(dir, strings);
    return 0;
}
