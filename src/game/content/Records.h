// The content records: regions and their attributes, region kinds, licences and photo
// credits. Made once at start-up by RegionsGenerator and shared by pointer afterwards;
// a record reached through a read-only region is read-only itself (SharedRecord).
// A per-language text list is empty when it is absent; a present one holds one entry
// per language of the edition, in language-list order.
#pragma once

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Picture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using Texts = std::vector<std::string>;

// A record shared between owners (a bird of several regions), read-only through a
// read-only owner: what holds a const Region cannot write its capital either, nor copy
// a writable handle out of it (a read-only one converts to std::shared_ptr<const T>).
template <typename T> class SharedRecord {
public:
    SharedRecord() = default;
    SharedRecord(std::nullptr_t) {}
    SharedRecord(std::shared_ptr<T> record) : record_(std::move(record)) {}
    SharedRecord(SharedRecord& other) = default;
    SharedRecord(const SharedRecord&) = delete;
    SharedRecord(SharedRecord&&) noexcept = default;
    SharedRecord& operator=(SharedRecord& other) = default;
    SharedRecord& operator=(const SharedRecord&) = delete;
    SharedRecord& operator=(SharedRecord&&) noexcept = default;
    operator std::shared_ptr<const T>() const { return record_; }

    T* operator->() { return record_.get(); }
    const T* operator->() const { return record_.get(); }
    T& operator*() { return *record_; }
    const T& operator*() const { return *record_; }
    T* get() { return record_.get(); }
    const T* get() const { return record_.get(); }
    explicit operator bool() const { return record_ != nullptr; }
    // The shared pointer itself, writable only through a writable owner.
    const std::shared_ptr<T>& shared() { return record_; }
    std::shared_ptr<const T> shared() const { return record_; }

    friend bool operator==(const SharedRecord& a, const SharedRecord& b) {
        return a.record_ == b.record_;
    }
    friend bool operator==(const SharedRecord& a, std::nullptr_t) { return !a.record_; }

private:
    std::shared_ptr<T> record_;
};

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
    SharedRecord<Attribution> attribution;
};

struct RegionType {
    explicit RegionType(bool countryPart = false) : isCountryPart(countryPart) {}
    Texts regionSingular;
    Texts regionPlural;        // the count word for several ("+12 countries")
    Texts regionCountSingular; // the count word for one ("+1 country")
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
    SharedRecord<RegionAttribute> capital;
    SharedRecord<RegionAttribute> largestCity;
    SharedRecord<RegionAttribute> map;
    SharedRecord<RegionAttribute> flag;
    SharedRecord<RegionAttribute> shield;
    SharedRecord<RegionAttribute> officialBird;
    SharedRecord<RegionAttribute> officialFlower;
    SharedRecord<RegionAttribute> twoLetterCode;
    SharedRecord<RegionType> regionType;
    bool isSmall = false;
    std::int32_t difficulty = 0;
    // The region number: its one-based position in RegionNames row order (0 for a
    // region made outside the edition, such as the quiz's decoy).
    int number = 0;
    // Where the details and quiz maps zoom onto the region (from the edition).
    engine::Vec3 zoomMapPos;
    float zoomMapScale = 0;
    std::vector<const Region*> similarNames;
    Texts associatedRegion;
    bool hasAssociatedRegion = false;

    // The region code: the single entry of twoLetterCode.names (empty for a decoy).
    const std::string& Code() const { return twoLetterCode->names[0]; }
};
