// Picture look-up for scene files that belong to an edition.
#include "game/content/EditionPictures.h"

#include "engine/Log.h"

#include <filesystem>

engine::PictureRef EditionPictureLibrary::FindPicture(const std::string& name) {
    // The asset name ends at the first point, so "eu_TapArea.png" finds the picture stored as
    // "eu_TapArea".
    std::string assetName = name.substr(0, name.find('.'));
    if (auto it = content_.picturesByName.find(assetName); it != content_.picturesByName.end())
        return it->second;
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
    // This enters null before anything can fail, so a repeated request for a missing or broken
    // picture ends at the look-up above, without another disk search.
    engine::PictureRef& slot = loaded_[name];
    std::string path;
    if (auto error = ResolveAssetPath(content_.editionDir, name, "picture", path)) {
        engine::Log("content: " + error->reason);
        return nullptr;
    }
    const bool hasExtension = name.find('.') != std::string::npos;
    for (const char* extension : {"", ".png", ".jpg", ".jpeg"}) {
        // A name with a point is tried only as written; "a" is tried as "a.png", "a.jpg", then
        // "a.jpeg".
        if (hasExtension != (*extension == '\0')) continue;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path + extension, ec)) continue;
        std::string error;
        slot = engine::OpenPictureFile(path + extension, assetName, &error);
        int w = 0, h = 0;
        if (slot && check == PictureCheck::Decode &&
            !engine::DecodePictureFile(path + extension, w, h, &error))
            slot = nullptr;
        if (!slot) {
            std::string file = std::filesystem::path(path + extension).filename().string();
            // Only the first failure is kept; later ones leave it unchanged.
            if (!broken_) broken_ = Fail(file, "cannot decode the image: " + error);
            if (logFailures) engine::Log("content: cannot decode " + name + ": " + error);
        }
        // The first existing file decides: a broken "a.png" yields null even when "a.jpg" exists.
        break;
    }
    return slot;
}

std::shared_ptr<const engine::SymbolSheet>
EditionPictureLibrary::FindSymbolSheet(const std::string& name) {
    const auto& sheet = content_.nameSymbolAsset;
    // Accepts the sheet's bare name or that name plus ".symbols.json".
    if (sheet && (sheet->name == name || sheet->name + ".symbols.json" == name)) return sheet;
    return nullptr;
}
