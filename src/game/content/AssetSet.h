// The asset set of an edition: the files of its folder, each with its asset name
// (the file name without its extensions) and the kind its extension gives it.
// Also the one gate through which any name coming from content becomes a path.
#pragma once

#include "game/content/ContentError.h"

#include <string>
#include <vector>

enum class AssetKind { Image, Table, Scene, SymbolSheet, Other };

struct AssetFile {
    std::string name;     // "eu_flags_FR"
    std::string fileName; // "eu_flags_FR.png"
    std::string path;     // full path of the file
    AssetKind kind = AssetKind::Other;
};

struct AssetSet {
    std::string folder;
    std::vector<AssetFile> files; // sorted by file name: the order the builder visits them
};

// Lists the files of an edition folder (not its subfolders).
ContentStatus ScanEditionFolder(const std::string& folder, AssetSet& out);

// The path of a file named by content (for example the picture of a symbol sheet),
// or an error when the name is absolute, has a ".." part or is empty. `origin` is the
// file that holds the name, for the error line.
ContentStatus ResolveAssetPath(const std::string& folder, const std::string& name,
                               const std::string& origin, std::string& path);
