// The content records: regions and their attributes, region kinds, licences and photo
// credits. Made once at start-up by RegionsGenerator and shared by pointer afterwards.
// A per-language text list is empty when it is absent; a present one holds one entry
// per language of the edition, in language-list order.
#pragma once

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Picture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using Texts = std::vector<std::string>;

struct Licence {
    Licence() = default;
    Licence(std::string n, std::string u, engine::PictureRef l)
        : name(std::move(n)), logo(std::move(l)), url(std::move(u)) {}
    std::string name;
    engine::PictureRef logo;
    std::string url; // empty for the public domain
};

struct Attribution {
    Attribution() = default;
    Attribution(std::string a, std::string t, std::shared_ptr<const Licence> l)
        : title(std::move(t)), author(std::move(a)), licence(std::move(l)) {}
    std::string title; // always empty
    std::string author;
    std::string source; // never set
    std::shared_ptr<const Licence> licence;
};

struct RegionAttribute {
    Texts names;
    engine::PictureRef image;
    engine::PictureRef overlay;
    Texts redHerrings;
    std::shared_ptr<Attribution> attribution;
};

struct RegionType {
    explicit RegionType(bool countryPart = false) : isCountryPart(countryPart) {}
    Texts regionSingular;
    Texts regionPlural;
    Texts allRegionsStrings;
    Texts nameStrings;
    Texts mapStrings;
    Texts flagStrings;
    Texts shieldStrings;
    Texts flowerStrings;
    Texts birdStrings;
    Texts abbreviationStrings;
    Texts abbreviationsStrings;
    Texts selectRegionsString;
    Texts ofTheNamePlural;
    Texts nameFemFrench;
    bool isCountryPart = false;
};

class Region {
public:
    explicit Region(const std::string& code);

    Texts regionNames;
    std::shared_ptr<RegionAttribute> capital;
    std::shared_ptr<RegionAttribute> largestCity;
    std::shared_ptr<RegionAttribute> map;
    std::shared_ptr<RegionAttribute> flag;
    std::shared_ptr<RegionAttribute> shield;
    std::shared_ptr<RegionAttribute> officialBird;
    std::shared_ptr<RegionAttribute> officialFlower;
    std::shared_ptr<RegionAttribute> twoLetterCode;
    std::shared_ptr<RegionType> regionType;
    bool isSmall = false;
    std::int32_t difficulty = 0;
    // The region number: its one-based position in RegionNames row order (0 for a
    // region made outside the edition, such as the quiz's decoy).
    int number = 0;
    // Where the details and quiz maps zoom onto the region (from the edition).
    engine::Vec3 zoomMapPos;
    float zoomMapScale = 0;
    std::vector<Region*> similarNames;
    Texts associatedRegion;
    bool hasAssociatedRegion = false;

    // The region code: the single entry of twoLetterCode.names (empty for a decoy).
    const std::string& Code() const { return twoLetterCode->names[0]; }
};
