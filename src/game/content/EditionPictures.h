// The picture library of an edition's scene files (the map template and the menu-9
// thumbnail object): pictures by asset name, from the images the content build found
// or, for any other image of the edition folder, opened on first request. Either way
// the pixels are decoded when the picture is first shown.
#pragma once

#include "engine/SceneFile.h"
#include "game/content/AssetSet.h"
#include "game/content/Edition.h"

#include <map>
#include <memory>
#include <string>

class EditionPictureLibrary : public engine::PictureLibrary {
public:
    explicit EditionPictureLibrary(const Edition& content) : content_(content) {}

    // "eu_TapArea" or "eu_TapArea.png"; null for unknown names and for names that would
    // leave the edition folder.
    engine::PictureRef FindPicture(const std::string& name) override;
    // The edition's inline symbol sheet, by its asset name.
    std::shared_ptr<const engine::SymbolSheet> FindSymbolSheet(const std::string& name) override;

    // The first picture file that could not be decoded, blamed on itself rather than on
    // the scene that named it. When `logFailures` is off, failures are only kept here.
    const ContentStatus& BrokenPicture() const { return broken_; }
    bool logFailures = true;
    // Decode: each picture opened here is decoded whole once (the edition check).
    PictureCheck check = PictureCheck::Header;

private:
    ContentStatus broken_;
    const Edition& content_;
    std::map<std::string, engine::PictureRef> loaded_; // includes misses, as null
};
