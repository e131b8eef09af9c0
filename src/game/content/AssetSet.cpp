// Listing an edition folder and keeping content-given names inside it.
#include "game/content/AssetSet.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

AssetKind KindOf(const std::string& fileName) {
    auto endsWith = [&](const char* suffix) {
        std::string s = suffix;
        if (fileName.size() < s.size()) return false;
        std::string tail = fileName.substr(fileName.size() - s.size());
        std::transform(tail.begin(), tail.end(), tail.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return tail == s;
    };
    if (endsWith(".symbols.json")) return AssetKind::SymbolSheet;
    if (endsWith(".json")) return AssetKind::Scene;
    if (endsWith(".csv")) return AssetKind::Table;
    if (endsWith(".png") || endsWith(".jpg") || endsWith(".jpeg")) return AssetKind::Image;
    return AssetKind::Other;
}

} // namespace

ContentStatus ScanEditionFolder(const std::string& folder, AssetSet& out) {
    out.folder = folder;
    out.files.clear();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return Fail(folder, "not an edition folder (no such directory)");
    fs::directory_iterator it(folder, ec), end;
    if (ec) return Fail(folder, "cannot list the edition folder: " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec) return Fail(folder, "cannot list the edition folder: " + ec.message());
        if (!it->is_regular_file(ec)) continue;
        AssetFile file;
        file.fileName = it->path().filename().string();
        if (file.fileName.empty() || file.fileName[0] == '.') continue; // hidden files
        file.path = it->path().string();
        file.name = file.fileName.substr(0, file.fileName.find('.'));
        file.kind = KindOf(file.fileName);
        out.files.push_back(std::move(file));
    }
    std::sort(out.files.begin(), out.files.end(),
              [](const AssetFile& a, const AssetFile& b) { return a.fileName < b.fileName; });
    return std::nullopt;
}

ContentStatus ResolveAssetPath(const std::string& folder, const std::string& name,
                               const std::string& origin, std::string& path) {
    if (name.empty()) return Fail(origin, "empty asset name");
    fs::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory() || name[0] == '/' ||
        name[0] == '\\')
        return Fail(origin,
                    "asset name \"" + name +
                        "\" is an absolute path; names must stay inside the edition folder");
    for (const auto& part : p)
        if (part == "..")
            return Fail(origin,
                        "asset name \"" + name +
                            "\" has a \"..\" part; names must stay inside the edition folder");
    if (name.find('\\') != std::string::npos)
        return Fail(origin, "asset name \"" + name +
                                "\" holds a backslash; use \"/\" inside the edition folder");
    path = (fs::path(folder) / p).string();
    return std::nullopt;
}
