// Invariants of the shipped editions (editions/europe, editions/canada, editions/usa) and
// of the generic strings table: every region has all its table rows and pictures, the map
// template has one overlay per region and nothing else, codes are unique and decoys are
// wrong answers under every common code list. The tables are read here with their own
// plain rules (rows at line feeds, cells at commas).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Row = std::vector<std::string>;

const fs::path kRoot = GEOQUIZ_SOURCE_DIR;
const std::vector<std::string> kLanguages = {"English", "French",     "German",
                                             "Spanish", "Portuguese", "Italian"};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : text) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

// Rows after the header, split into cells.
std::vector<Row> ReadTable(const fs::path& path, Row* header = nullptr) {
    const auto lines = Split(ReadFile(path), '\n');
    std::vector<Row> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 0) {
            if (header) *header = Split(lines[0], ',');
            continue;
        }
        rows.push_back(Split(lines[i], ','));
    }
    return rows;
}

std::string WithoutBrackets(const std::string& code) {
    return code.substr(0, code.find('('));
}

struct PngSize {
    bool ok = false;
    std::uint32_t width = 0, height = 0;
};

PngSize ReadPngSize(const fs::path& path) {
    PngSize size;
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return size;
    const std::array<unsigned char, 8> sig = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(sig.begin(), sig.end(), head.begin())) return size;
    auto be32 = [&](int at) {
        return (std::uint32_t(head[at]) << 24) | (std::uint32_t(head[at + 1]) << 16) |
               (std::uint32_t(head[at + 2]) << 8) | std::uint32_t(head[at + 3]);
    };
    size.ok = true;
    size.width = be32(16);
    size.height = be32(20);
    return size;
}

// What one edition must be. otherCodes: for each region, the codes that common code lists
// give to that same region besides its own (a decoy equal to one would be a right answer).
struct EditionCase {
    std::string folder, prefix;
    std::size_t minRegions, maxRegions;
    std::set<std::string> kinds; // RegionData kind letters allowed
    bool postal;
    std::map<std::string, std::vector<std::string>> otherCodes;
};

// ISO 3166 reserved codes, EU codes, two-letter vehicle signs, internet domains and the
// FIPS 10-4 codes of the World Factbook, per state.
const std::map<std::string, std::vector<std::string>> kEuropeOtherCodes = {
    {"AL", {"AL"}},
    {"AD", {"AN"}},
    {"AT", {"AU"}},
    {"BY", {"BO"}},
    {"BE", {"BE"}},
    {"BA", {"BK", "YU"}},
    {"BG", {"BU"}},
    {"HR", {"YU"}},
    {"CY", {"CY"}},
    {"CZ", {"EZ", "CS"}},
    {"DK", {"DA"}},
    {"EE", {"EN"}},
    {"FI", {"FI"}},
    {"FR", {"FX"}},
    {"DE", {"GM", "DD"}},
    {"GR", {"EL"}},
    {"HU", {"HU"}},
    {"IS", {"IC"}},
    {"IE", {"EI"}},
    {"IT", {"IT"}},
    {"XK", {"KV"}},
    {"LV", {"LG"}},
    {"LI", {"LS", "FL"}},
    {"LT", {"LH"}},
    {"LU", {"LU"}},
    {"MT", {"MT"}},
    {"MD", {"MD"}},
    {"MC", {"MN"}},
    {"ME", {"MJ", "CS", "YU"}},
    {"NL", {"NL"}},
    {"MK", {"MK", "YU"}},
    {"NO", {"NO"}},
    {"PL", {"PL"}},
    {"PT", {"PO"}},
    {"RO", {"RO"}},
    {"RU", {"RS", "SU"}},
    {"SM", {"SM"}},
    {"RS", {"RI", "CS", "YU"}},
    {"SK", {"LO", "CS"}},
    {"SI", {"SI", "YU"}},
    {"ES", {"SP", "EA", "IC"}},
    {"SE", {"SW"}},
    {"CH", {"SZ"}},
    {"UA", {"UP"}},
    {"GB", {"UK", "AC", "DG", "TA"}},
    {"VA", {"VT"}},
    {"FO", {"FO", "FR"}},
};

void PrintTo(const EditionCase& edition, std::ostream* os) {
    *os << edition.folder;
}

const EditionCase kEurope{"europe", "eu", 47, 60, {"C", "Cp"}, false, kEuropeOtherCodes};

// Canada Post's earlier symbols (NF until 2002, PQ) and the informal YK.
const EditionCase kCanada{"canada",
                          "ca",
                          13,
                          13,
                          {"P", "T"},
                          true,
                          {{"AB", {}},
                           {"BC", {}},
                           {"MB", {}},
                           {"NB", {}},
                           {"NL", {"NF", "LB"}},
                           {"NS", {}},
                           {"NT", {}},
                           {"NU", {}},
                           {"ON", {}},
                           {"PE", {}},
                           {"QC", {"PQ"}},
                           {"SK", {}},
                           {"YT", {"YK"}}}};

// The USPS codes of every state; NB was Nebraska's in 1969, before New Brunswick's.
const EditionCase kUsa{"usa", "us", 50, 50, {"S"}, true, [] {
                           std::map<std::string, std::vector<std::string>> other;
                           for (const char* code :
                                {"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "FL", "GA",
                                 "HI", "ID", "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MD",
                                 "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ",
                                 "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA", "RI", "SC",
                                 "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"})
                               other[code] = {};
                           other["NE"] = {"NB"};
                           return other;
                       }()};

class Edition : public ::testing::TestWithParam<EditionCase> {
protected:
    void SetUp() override {
        const EditionCase& edition = GetParam();
        dir = kRoot / "editions" / edition.folder;
        prefix = edition.prefix;
        Row header;
        for (const auto& row : ReadTable(Table("RegionNames"), &header)) {
            codes.push_back(row.at(0));
            names[row.at(0)] = row;
        }
        languageHeader = header;
        for (const auto& row : ReadTable(Table("RegionData")))
            data[row.at(0)] = row;
        for (const auto& row : ReadTable(kRoot / "assets" / "strings" / "GameStrings.csv")) {
            strings[row.at(0)] = row;
        }
        for (const auto& row : ReadTable(Table("GameData")))
            settings[row.at(0)] = row.at(1);
    }

    fs::path Table(const std::string& name) const { return dir / (prefix + "_" + name + ".csv"); }

    fs::path dir;
    std::string prefix;
    std::vector<std::string> codes;
    Row languageHeader;
    std::map<std::string, Row> names, data, strings;
    std::map<std::string, std::string> settings;
};

TEST_P(Edition, HasEnoughRegionsAndTheSixLanguages) {
    EXPECT_GE(codes.size(), GetParam().minRegions);
    EXPECT_LE(codes.size(), GetParam().maxRegions);
    ASSERT_EQ(languageHeader.size(), kLanguages.size() + 1);
    for (std::size_t i = 0; i < kLanguages.size(); ++i)
        EXPECT_EQ(languageHeader[i + 1], kLanguages[i]);
    std::set<std::string> unique(codes.begin(), codes.end());
    EXPECT_EQ(unique.size(), codes.size()) << "region codes repeat";
    for (const auto& [code, row] : names) {
        ASSERT_EQ(row.size(), kLanguages.size() + 1) << code;
        for (std::size_t i = 1; i < row.size(); ++i)
            EXPECT_FALSE(row[i].empty()) << code;
    }
}

TEST_P(Edition, TablesUseLineFeedsAndNoTrailingEmptyRow) {
    for (const char* name :
         {"GameData", "RegionNames", "RegionData", "RegionGroups", "CityNames", "Attributions"}) {
        const std::string text = ReadFile(Table(name));
        EXPECT_EQ(text.find('\r'), std::string::npos) << name;
        ASSERT_FALSE(text.empty()) << name;
        EXPECT_NE(text.back(), '\n') << name << " ends in an empty row";
    }
}

TEST_P(Edition, RegionDataCoversEveryRegionWithValidCells) {
    EXPECT_EQ(data.size(), codes.size());
    std::set<std::string> realCodes;
    for (const auto& c : codes)
        realCodes.insert(WithoutBrackets(c));
    std::map<int, int> perLevel;
    for (const auto& code : codes) {
        ASSERT_TRUE(data.count(code)) << code << " has no RegionData row";
        const Row& row = data[code];
        ASSERT_GE(row.size(), 8u) << code;
        const bool part = code.find('(') != std::string::npos;
        EXPECT_TRUE(GetParam().kinds.count(row[1])) << code << " kind " << row[1];
        EXPECT_EQ(row[1] == "Cp", part) << code;
        EXPECT_TRUE(row[2] == "T" || row[2] == "F") << code;
        EXPECT_GE(std::stod(row[3]), 1.0) << code;
        (void)std::stod(row[4]);
        (void)std::stod(row[5]);
        // The decoy must be a wrong answer: not this region's code, nor any code of the edition.
        EXPECT_NE(row[6], WithoutBrackets(code)) << code;
        EXPECT_EQ(realCodes.count(row[6]), 0u) << code << " decoy " << row[6] << " is a real code";
        EXPECT_EQ(row[6].size(), 2u) << code;
        const int level = std::stoi(row[7]);
        EXPECT_GE(level, 0) << code << " is in no Standard level";
        ++perLevel[level];
        if (part) {
            const std::string key =
                code.substr(code.find('(') + 1, code.size() - code.find('(') - 2);
            ASSERT_TRUE(strings.count(key)) << "no generic string names the owner " << key;
            EXPECT_EQ(strings[key].size(), kLanguages.size() + 1);
            // The region name carries the owner in brackets in every language.
            for (std::size_t i = 1; i < names[code].size(); ++i)
                EXPECT_EQ(names[code][i].back(), ')') << code;
        }
    }
    // Levels 0 .. n-1 are all used, at most five of them (menu 7 has five level pages
    // before the final one).
    EXPECT_LE(perLevel.size(), 5u);
    for (int l = 0; l < static_cast<int>(perLevel.size()); ++l)
        EXPECT_GT(perLevel[l], 0) << l;
}

// No decoy is a code that a common code list gives to the same region: such a "wrong"
// option would be a right answer.
TEST_P(Edition, NoDecoyIsAnotherCodeOfItsRegion) {
    const auto& other = GetParam().otherCodes;
    for (const auto& code : codes) {
        const std::string own = WithoutBrackets(code);
        ASSERT_TRUE(other.count(own)) << "no list of other codes for " << own;
        const std::string& decoy = data[code].at(6);
        for (const auto& c : other.at(own))
            EXPECT_NE(decoy, c) << own << " decoy " << decoy << " is one of its codes";
    }
}

TEST_P(Edition, CitiesGiveEveryRegionOneEntryInEachList) {
    std::map<std::string, std::vector<std::string>> markers;
    std::map<std::string, std::map<std::string, Row>> rows;
    for (const auto& row : ReadTable(Table("CityNames"))) {
        ASSERT_EQ(row.size(), kLanguages.size() + 2) << row.at(0);
        markers[row[0]].push_back(row[1]);
        rows[row[0]][row[1]] = row;
        for (std::size_t i = 2; i < row.size(); ++i)
            EXPECT_FALSE(row[i].empty()) << row[0];
    }
    const std::set<std::multiset<std::string>> valid = {{"C", "L"}, {"B", "N"}, {"C*", "L*", "N"}};
    for (const auto& code : codes) {
        ASSERT_TRUE(markers.count(code)) << code << " has no cities";
        std::multiset<std::string> set(markers[code].begin(), markers[code].end());
        EXPECT_TRUE(valid.count(set)) << code;
        auto& r = rows[code];
        // Decoys differ from the true answers in every language.
        const Row& truth = r.count("B") ? r["B"] : r["C"];
        const Row& decoy = r.count("N") ? r["N"] : r["L"];
        for (std::size_t i = 2; i < truth.size(); ++i)
            EXPECT_NE(truth[i], decoy[i]) << code;
    }
    EXPECT_EQ(markers.size(), codes.size());
}

TEST_P(Edition, GroupsListEveryRegionOnceAfterTheOverview) {
    Row header;
    const auto groups = ReadTable(Table("RegionGroups"), &header);
    ASSERT_GE(groups.size(), 3u); // the overview and at least two group pages
    const std::set<std::string> all(codes.begin(), codes.end());
    std::map<std::string, int> seen;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const Row& row = groups[g];
        ASSERT_EQ(row.size(), 5 + kLanguages.size()) << row.at(0);
        EXPECT_EQ(row[0].find('_'), std::string::npos);
        (void)std::stod(row[2]);
        (void)std::stod(row[3]);
        EXPECT_GE(std::stod(row[4]), 1.0);
        const auto members = Split(row[1], ' ');
        if (g == 0) {
            EXPECT_EQ(std::set<std::string>(members.begin(), members.end()), all);
        } else {
            for (const auto& m : members)
                ++seen[m];
        }
        EXPECT_TRUE(ReadPngSize(dir / (prefix + "_regionGroups_" + row[0] + ".png")).ok) << row[0];
    }
    for (const auto& code : codes)
        EXPECT_EQ(seen[code], 1) << code;
    EXPECT_EQ(seen.size(), codes.size());
}

TEST_P(Edition, EveryRegionHasItsPicturesAndFlagCredit) {
    std::map<std::string, Row> credits;
    for (const auto& row : ReadTable(Table("Attributions")))
        credits[row.at(0)] = row;
    for (const auto& code : codes) {
        const auto flag = ReadPngSize(dir / (prefix + "_flags_" + code + ".png"));
        ASSERT_TRUE(flag.ok) << code;
        EXPECT_GE(flag.width, 512u) << code << " flag too small to stay sharp";
        EXPECT_TRUE(ReadPngSize(dir / (prefix + "_outlines_" + code + ".png")).ok) << code;
        ASSERT_TRUE(credits.count(code + "-F")) << code;
        EXPECT_EQ(credits[code + "-F"].at(2), "Public Domain");
    }
    EXPECT_EQ(credits.size(), codes.size());
    EXPECT_TRUE(fs::exists(dir / "NOTICES.txt")) << "the data's licence notices";
    EXPECT_TRUE(fs::exists(dir / "PROVENANCE.json"));
    for (const auto& lang : kLanguages)
        EXPECT_TRUE(ReadPngSize(dir / (prefix + "_languageFlags_" + lang + ".png")).ok) << lang;
    EXPECT_TRUE(ReadPngSize(dir / (prefix + "_Symbol_Name.png")).ok);
    EXPECT_TRUE(ReadPngSize(dir / (prefix + "_Thumbnail_Map.png")).ok);
    const auto sheet = nlohmann::json::parse(ReadFile(dir / (prefix + "_Symbols.symbols.json")));
    const auto sheetPng = ReadPngSize(dir / sheet.at("picture").get<std::string>());
    ASSERT_TRUE(sheetPng.ok);
    EXPECT_EQ(sheetPng.width % sheet.at("columns").get<unsigned>(), 0u);
    // No shields, birds or flowers ship: those topics are switched off.
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find("_shields_"), std::string::npos) << name;
        EXPECT_EQ(name.find("_birds_"), std::string::npos) << name;
        EXPECT_EQ(name.find("_flowers_"), std::string::npos) << name;
    }
    EXPECT_FALSE(fs::exists(Table("BirdNames")));
    EXPECT_FALSE(fs::exists(Table("FlowerNames")));
}

TEST_P(Edition, SettingsHoldTheRequiredKeys) {
    EXPECT_EQ(settings["isPostalAbbreviations"], GetParam().postal ? "T" : "F");
    for (const char* key :
         {"useMapThumbnailAsMCexample", "silhouetteImages", "isPostalAbbreviations",
          "menu_Example_Flags", "menu_Example_Shields", "menu_Example_Abbreviation",
          "menu_Example_Name", "menu_Example_Capital", "menu_Example_LargestCity", "mapClampValues",
          "mapMinMaxScale", "menu3_MapPos", "menu7_MapPos", "showOceanMapQue", "showOceanMapAns"})
        EXPECT_TRUE(settings.count(key)) << key;
    const auto clamp = Split(settings["mapClampValues"], ' ');
    EXPECT_TRUE(clamp.size() == 4 || clamp.size() == 5);
    EXPECT_LT(std::stod(clamp[0]), std::stod(clamp[1]));
    EXPECT_LT(std::stod(clamp[2]), std::stod(clamp[3]));
    const auto scale = Split(settings["mapMinMaxScale"], ' ');
    ASSERT_EQ(scale.size(), 2u);
    EXPECT_LT(std::stod(scale[0]), std::stod(scale[1]));
    // Every zoom scale of the regions lies within the zoom limits.
    for (const auto& [code, row] : data)
        EXPECT_LE(std::stod(row[3]), std::stod(scale[1])) << code;
    for (const char* key : {"menu_Example_Flags", "menu_Example_Shields"}) {
        const auto two = Split(settings[key], ' ');
        ASSERT_EQ(two.size(), 2u) << key;
        for (const auto& c : two)
            EXPECT_TRUE(names.count(c)) << key << " " << c;
    }
    for (const char* key :
         {"menu_Example_Name", "menu_Example_Capital", "menu_Example_LargestCity"})
        EXPECT_TRUE(names.count(settings[key])) << key;
    for (const auto& key : Split(settings["silhouetteImages"], ' '))
        EXPECT_TRUE(fs::exists(dir / (prefix + "_outlines_" + key + ".png"))) << key;
}

// Collects the nodes of a scene file by name.
void CollectNames(const nlohmann::json& node, std::vector<const nlohmann::json*>& out) {
    out.push_back(&node);
    if (node.contains("children"))
        for (const auto& c : node["children"])
            CollectNames(c, out);
}

// The world position (sum of the positions on its path) and size of a screen-design node.
bool FindDesignNode(const nlohmann::json& node, const std::string& name, std::array<double, 2> at,
                    std::array<double, 4>& out) {
    if (node.contains("pos"))
        at = {at[0] + node["pos"][0].get<double>(), at[1] + node["pos"][1].get<double>()};
    if (node.value("name", "") == name) {
        out = {at[0], at[1], node.at("size")[0].get<double>(), node.at("size")[1].get<double>()};
        return true;
    }
    if (node.contains("children"))
        for (const auto& c : node["children"])
            if (FindDesignNode(c, name, at, out)) return true;
    return false;
}

// The part of the find-on-the-map box a 9:16 screen (1080 x 1920) shows, below the
// question panel: lowest x, highest x, lowest y, highest y about the box's centre.
std::array<double, 4> VisibleLocationsArea() {
    const auto design =
        nlohmann::json::parse(ReadFile(kRoot / "assets" / "screen" / "GameScreen.json"));
    const auto& root = design.contains("root") ? design["root"] : design;
    std::array<double, 4> mask{}, panel{};
    EXPECT_TRUE(FindDesignNode(root, "q_Locations_MapBox_Mask", {0, 0}, mask));
    EXPECT_TRUE(FindDesignNode(root, "q_Locations_Question", {0, 0}, panel));
    const double x0 = std::max(mask[0] - mask[2] / 2, -540.0),
                 x1 = std::min(mask[0] + mask[2] / 2, 540.0);
    const double y0 = std::max(mask[1] - mask[3] / 2, -960.0);
    const double y1 = std::min({mask[1] + mask[3] / 2, 960.0, panel[1] - panel[3] / 2});
    return {x0 - mask[0], x1 - mask[0], y0 - mask[1], y1 - mask[1]};
}

// The find-on-the-map map's root scale at zoom 1, as the game fits it: the largest up to
// 1.65 at which the regions' box, 10 units clear, lies inside the visible area.
double LocationsScale(const nlohmann::json& regions) {
    const auto v = VisibleLocationsArea();
    const double cx = regions.at("pos")[0].get<double>(), cy = regions.at("pos")[1].get<double>();
    const double hw = regions.at("size")[0].get<double>() / 2,
                 hh = regions.at("size")[1].get<double>() / 2;
    double s = 1.65;
    auto side = [&s](double room, double reach) {
        if (reach > 0) s = std::min(s, (room - 10) / reach);
    };
    side(v[1], cx + hw);
    side(-v[0], hw - cx);
    side(v[3], cy + hh);
    side(-v[2], hh - cy);
    return s;
}

TEST_P(Edition, MapTemplateHasOneOverlayPerRegion) {
    const auto map = nlohmann::json::parse(ReadFile(dir / (prefix + "_Map.json")));
    const auto& shapes = map.at("shapes");
    const auto& mapNode = map.at("root").at("children").at(0);
    const nlohmann::json* regions = nullptr;
    for (const auto& c : mapNode.at("children"))
        if (c.at("name") == "Regions") regions = &c;
    ASSERT_NE(regions, nullptr);
    // Reference units per map unit on the find-on-the-map map at zoom 1.
    const double scale = LocationsScale(*regions);
    EXPECT_GT(scale, 1.4);
    std::map<std::string, int> overlays;
    std::set<std::string> markers, tapAreas, belowFingertip;
    for (const auto& child : regions->at("children")) {
        const std::string name = child.at("name");
        const auto parts = Split(name, '_');
        ASSERT_EQ(parts.size(), 2u) << name;
        ASSERT_TRUE(names.count(parts[1])) << name << " belongs to no region";
        if (parts[0] == "Collider") {
            // A tap area: a childless sibling placed before the region's marker.
            EXPECT_FALSE(child.contains("children") && !child["children"].empty()) << name;
            EXPECT_EQ(overlays[parts[1]], 0) << name << " comes after its region's overlay";
            // At least a fingertip (120 units) across on the find-on-the-map map.
            EXPECT_GE(child["size"][0].get<double>() * scale, 119.99) << name;
            EXPECT_GE(child["size"][1].get<double>() * scale, 119.99) << name;
            tapAreas.insert(parts[1]);
            continue;
        }
        ++overlays[parts[1]];
        const auto& shape = parts[0] == "Highlight" ? child.at("children").at(0) : child;
        if (shape.at("size")[0].get<double>() * scale < 120 &&
            shape.at("size")[1].get<double>() * scale < 120)
            belowFingertip.insert(parts[1]);
        if (parts[0] == "Highlight") {
            ASSERT_EQ(child.at("children").size(), 1u) << name;
            EXPECT_EQ(child["children"][0]["image"]["picture"], "shape:" + parts[1]) << name;
            markers.insert(parts[1]);
        } else {
            EXPECT_EQ(parts[0], prefix) << name;
            EXPECT_EQ(child["image"]["picture"], "shape:" + parts[1]) << name;
        }
    }
    for (const auto& code : codes) {
        EXPECT_EQ(overlays[code], 1) << code;
        if (belowFingertip.count(code)) {
            EXPECT_TRUE(tapAreas.count(code)) << code << " has no tap area";
        }
        // A circle marker for exactly the regions the edition calls small; a region that
        // only needs a tap area keeps its ordinary overlay.
        EXPECT_EQ(markers.count(code), data[code][2] == "T" ? 1u : 0u) << code;
        if (data[code][2] == "T") {
            EXPECT_TRUE(tapAreas.count(code)) << code << " is small but has no tap area";
        }
    }
    // Every shape a node names exists; borders sit under the map node's last child, some thin.
    std::vector<const nlohmann::json*> all;
    CollectNames(map.at("root"), all);
    for (const auto* n : all) {
        if (!n->contains("image") || !(*n)["image"].contains("picture")) continue;
        const std::string pic = (*n)["image"]["picture"];
        if (pic.rfind("shape:", 0) == 0)
            EXPECT_TRUE(shapes.contains(pic.substr(6))) << pic;
        else
            EXPECT_TRUE(fs::exists(dir / (pic + ".png"))) << pic;
    }
    const auto& borders = mapNode.at("children").back();
    int thin = 0, thick = 0;
    for (const auto& line : borders.at("children")) {
        const std::string pic = line.at("image").at("picture");
        const auto& shape = shapes.at(pic.substr(6));
        EXPECT_TRUE(shape.contains("stroke") || shape.contains("strokeArcs")) << pic;
        EXPECT_TRUE(line.contains("outline"));
        (line.value("tag", "") == "thin" ? thin : thick)++;
    }
    EXPECT_GT(thin, 0);
    EXPECT_GT(thick, 0);
    const auto thumb = nlohmann::json::parse(ReadFile(dir / (prefix + "_M9.json")));
    EXPECT_TRUE(thumb.contains("root"));
}

// The map boxes that show a region's close-up, all with the one position and scale of its
// RegionData row: size in reference units and the scale of the map copy inside the box
// (question box, details panel, answer map, find-on-the-map map, the last at the scale
// the game fits to the edition's regions), and the box's zoom button: its centre about
// the box's centre and its radius (0: none).
struct CloseUpBox {
    const char* name;
    std::array<double, 2> size;
    double mapScale;
    std::array<double, 2> button{};
    double buttonRadius = 0;
};
std::array<CloseUpBox, 4> CloseUpBoxes(double findOnMapScale) {
    return {{{"question", {790, 700}, 0.925, {330, 290}, 65},
             {"details panel", {900, 610}, 0.85, {380, -225}, 65},
             {"answer", {500, 473}, 0.675, {210, 195}, 65},
             {"find on the map", {1125, 1280}, findOnMapScale}}};
}

const nlohmann::json& RegionsNode(const nlohmann::json& map) {
    for (const auto& c : map.at("root").at("children").at(0).at("children"))
        if (c.at("name") == "Regions") return c;
    throw std::runtime_error("the map template has no Regions node");
}

// A region's box in map units (map centre at 0, y up) as the template places its shape,
// with the marker circle of a small region.
struct Extent {
    std::array<double, 2> lo{1e9, 1e9}, hi{-1e9, -1e9};
    void Add(const nlohmann::json& node, std::array<double, 2> parent) {
        for (std::size_t a = 0; a < 2; ++a) {
            const double c = parent[a] + node.at("pos")[a].get<double>();
            const double half = node.at("size")[a].get<double>() / 2;
            lo[a] = std::min(lo[a], c - half);
            hi[a] = std::max(hi[a], c + half);
        }
    }
};

// Every region's box as the template places its shape (and a small region's marker).
std::map<std::string, Extent> RegionExtents(const nlohmann::json& map, const std::string& prefix,
                                            std::map<std::string, Row>& data) {
    std::map<std::string, Extent> extents;
    const auto& layer = RegionsNode(map);
    const std::array<double, 2> at = {layer["pos"][0].get<double>(), layer["pos"][1].get<double>()};
    for (const auto& child : layer.at("children")) {
        const auto parts = Split(child.at("name").get<std::string>(), '_');
        if (parts[0] == prefix) extents[parts[1]].Add(child, at);
        if (parts[0] != "Highlight") continue;
        const auto& shape = child.at("children").at(0);
        const std::array<double, 2> marker = {at[0] + child["pos"][0].get<double>(),
                                              at[1] + child["pos"][1].get<double>()};
        extents[parts[1]].Add(shape, marker);
        if (data[parts[1]].at(2) == "T") extents[parts[1]].Add(child, at);
    }
    return extents;
}

// The map's layers (the neighbours' land, the sea of the insets, the regions) and its
// border lines stay inside the map's box: where the map is shown smaller than the screen
// anything beyond the box would be drawn on the screen's background.
TEST_P(Edition, MapLayersStayInsideTheMapsBox) {
    const auto map = nlohmann::json::parse(ReadFile(dir / (prefix + "_Map.json")));
    const auto& mapNode = map.at("root").at("children").at(0);
    const std::array<double, 2> half = {mapNode.at("size")[0].get<double>() / 2,
                                        mapNode.at("size")[1].get<double>() / 2};
    const auto check = [&](const nlohmann::json& layer, std::array<double, 2> at) {
        Extent e;
        e.Add(layer, at);
        for (std::size_t a = 0; a < 2; ++a) {
            EXPECT_GE(e.lo[a], -half[a] - 0.5) << layer.at("name") << " axis " << a;
            EXPECT_LE(e.hi[a], half[a] + 0.5) << layer.at("name") << " axis " << a;
        }
    };
    for (const auto& layer : mapNode.at("children")) {
        if (!layer.contains("pos")) {
            for (const auto& line : layer.at("children"))
                check(line, {0, 0});
            continue;
        }
        check(layer, {0, 0});
    }
}

// In every box the close-up shows the whole region (or only region, when the region is
// the larger), and no strip beyond the map where the map is larger than the view, nor a
// cut map where it is smaller. The exceptions: moving the view toward the map's centre
// would push the region out of some box, or the region's box touches a box's zoom button
// (the close-up keeps the region clear of it: Maine).
TEST_P(Edition, CloseUpsShowTheRegionAndNothingBeyondTheMap) {
    const auto map = nlohmann::json::parse(ReadFile(dir / (prefix + "_Map.json")));
    const auto& mapNode = map.at("root").at("children").at(0);
    const std::array<double, 2> mapHalf = {mapNode.at("size")[0].get<double>() / 2,
                                           mapNode.at("size")[1].get<double>() / 2};
    auto extents = RegionExtents(map, prefix, data);
    const double eps = 0.1; // positions are written to 0.1, shapes to 0.01
    const auto kCloseUpBoxes = CloseUpBoxes(LocationsScale(RegionsNode(map)));
    for (const auto& code : codes) {
        ASSERT_TRUE(extents.count(code)) << code;
        const Row& row = data[code];
        const double s = std::stod(row.at(3));
        const std::array<double, 2> centre = {-std::stod(row.at(4)) / s, -std::stod(row.at(5)) / s};
        const Extent& e = extents[code];
        bool byButton = false;
        for (const CloseUpBox& b : kCloseUpBoxes) {
            if (b.buttonRadius == 0) continue;
            const double k = b.mapScale * s;
            double d2 = 0;
            for (std::size_t a = 0; a < 2; ++a) {
                const double at = centre[a] + b.button[a] / k;
                const double out = std::max({e.lo[a] - at, at - e.hi[a], 0.0}) * k;
                d2 += out * out;
            }
            // Within the builder's clearance of 2 units and a unit of rounding.
            if (std::sqrt(d2) <= b.buttonRadius + 3) byButton = true;
        }
        for (std::size_t a = 0; a < 2; ++a) {
            const double c = centre[a], lo = e.lo[a], hi = e.hi[a];
            std::array<double, kCloseUpBoxes.size()> view{};
            for (std::size_t k = 0; k < view.size(); ++k)
                view[k] = kCloseUpBoxes[k].size[a] / (2 * kCloseUpBoxes[k].mapScale * s);
            // Whether the region stops the view from moving toward lower (dir < 0) or
            // higher values: it touches a view's edge on the far side.
            auto stops = [&](int dir) {
                for (double h : view) {
                    const bool fits = hi - lo <= 2 * h;
                    const double edge = (dir < 0) == fits ? hi - (c + h) : lo - (c - h);
                    if (std::abs(edge) <= eps) return true;
                }
                return false;
            };
            for (std::size_t k = 0; k < view.size(); ++k) {
                const double h = view[k];
                const char* box = kCloseUpBoxes[k].name;
                const char* axis = a ? " (y)" : " (x)";
                if (hi - lo <= 2 * h) {
                    EXPECT_GE(lo, c - h - eps) << code << " leaves the " << box << axis;
                    EXPECT_LE(hi, c + h + eps) << code << " leaves the " << box << axis;
                } else {
                    EXPECT_GE(c - h, lo - eps) << code << " leaves the " << box << axis;
                    EXPECT_LE(c + h, hi + eps) << code << " leaves the " << box << axis;
                }
                const bool larger = mapHalf[a] >= h;
                // The view should move toward lower values when its high edge is beyond
                // the map (larger map) or its low edge inside it (smaller map).
                const double high = c + h - mapHalf[a], low = -mapHalf[a] - (c - h);
                const int dir = (larger ? high : -low) > eps   ? -1
                                : (larger ? low : -high) > eps ? 1
                                                               : 0;
                if (dir == 0 || byButton) continue;
                EXPECT_TRUE(stops(dir)) << code << ": the " << box << axis
                                        << (larger ? " shows beyond the map" : " cuts the map");
            }
        }
    }
}

// A region group's view of the find-on-the-map map, at the scale the game shows the map
// at: the whole group inside the visible area, 10 units clear, and filling it (92 % of
// the area, held symmetric about the centre, on one axis) unless the view's scale is at
// one of its limits, 1 and 3.
TEST_P(Edition, GroupViewsShowTheirGroupInTheVisibleMap) {
    const auto map = nlohmann::json::parse(ReadFile(dir / (prefix + "_Map.json")));
    auto extents = RegionExtents(map, prefix, data);
    const double root = LocationsScale(RegionsNode(map));
    const auto v = VisibleLocationsArea();
    const std::array<double, 2> half = {std::min(-v[0], v[1]) - 10, std::min(-v[2], v[3]) - 10};
    const auto groups = ReadTable(Table("RegionGroups"));
    for (std::size_t g = 1; g < groups.size(); ++g) {
        const Row& row = groups[g];
        Extent box;
        for (const auto& code : Split(row[1], ' ')) {
            ASSERT_TRUE(extents.count(code)) << code;
            for (std::size_t a = 0; a < 2; ++a) {
                box.lo[a] = std::min(box.lo[a], extents.at(code).lo[a]);
                box.hi[a] = std::max(box.hi[a], extents.at(code).hi[a]);
            }
        }
        const double s = std::stod(row[4]);
        const std::array<double, 2> at = {std::stod(row[2]), std::stod(row[3])};
        double fill = 0;
        for (std::size_t a = 0; a < 2; ++a) {
            const double lo = (s * box.lo[a] + at[a]) * root, hi = (s * box.hi[a] + at[a]) * root;
            EXPECT_GE(lo, v[2 * a] + 10 - 0.5) << row[0] << (a ? " is cut below" : " is cut left");
            EXPECT_LE(hi, v[2 * a + 1] - 10 + 0.5)
                << row[0] << (a ? " is cut above" : " is cut right");
            fill = std::max(fill, (hi - lo) / (2 * half[a]));
        }
        if (s > 1.005 && s < 2.995) {
            EXPECT_GT(fill, 0.9) << row[0] << " shows more map round it than its view means";
        }
    }
}

TEST(GenericStrings, HoldEveryLookedUpKey) {
    Row header;
    const auto rows = ReadTable(kRoot / "assets" / "strings" / "GameStrings.csv", &header);
    ASSERT_EQ(header.size(), kLanguages.size() + 1);
    for (std::size_t i = 0; i < kLanguages.size(); ++i)
        EXPECT_EQ(header[i + 1], kLanguages[i]);
    std::set<std::string> keys;
    for (const auto& row : rows) {
        EXPECT_TRUE(keys.insert(row.at(0)).second) << "duplicate key " << row[0];
        ASSERT_EQ(row.size(), kLanguages.size() + 1) << row[0];
        for (std::size_t i = 1; i < row.size(); ++i)
            EXPECT_FALSE(row[i].empty()) << row[0];
    }
    // Keys a country edition looks up: vocabulary of countries and country parts, menu and
    // quiz labels, record texts.
    for (const char* key : {"country",
                            "countries",
                            "allCountries",
                            "countryName",
                            "countryMap",
                            "countryFlag",
                            "coatOfArms",
                            "countryAbbreviation",
                            "ofTheCountries",
                            "selectCountries",
                            "name",
                            "map",
                            "flag",
                            "abbreviation",
                            "rateTheApp",
                            "complete",
                            "questions",
                            "countQuestion",
                            "countQuestions",
                            "answers",
                            "continue",
                            "names",
                            "maps",
                            "flags",
                            "capitalCities",
                            "largestCities",
                            "shields",
                            "coatsOfArms",
                            "seals",
                            "abbreviations",
                            "postalAbbreviations",
                            "birds",
                            "flowers",
                            "bird",
                            "flower",
                            "capital",
                            "largestCity",
                            "pastResults",
                            "lastFive",
                            "startQuiz",
                            "restart",
                            "nextLevel",
                            "photoCredits",
                            "photoBy",
                            "language",
                            "confirm",
                            "difficulty",
                            "level",
                            "level1",
                            "level2",
                            "level3",
                            "level4",
                            "level5",
                            "includes",
                            "alsoIncludes",
                            "noPreviousScores",
                            "completeLevel#",
                            "standard",
                            "custom",
                            "selectGame",
                            "findOnTheMap",
                            "multipleChoice",
                            "confirmAnswer",
                            "settings",
                            "changeLanguage",
                            "sound",
                            "privacySettings",
                            "random",
                            "newHighScore",
                            "postalAbbreviation"})
        EXPECT_TRUE(keys.count(key)) << key;
    // The vocabulary of the states (United States) and of provinces and territories
    // (Canada), with postal codes and neither seals nor coats of arms.
    for (const char* key : {"state",
                            "states",
                            "allStates",
                            "stateName",
                            "stateMap",
                            "stateFlag",
                            "stateBird",
                            "stateFlower",
                            "statePostalAbbreviation",
                            "ofTheStates",
                            "selectStates",
                            "stateAbbreviations",
                            "provincialTerritorial",
                            "ofTheProvincesAndTerritories",
                            "selectProvincesAndTerritories",
                            "provincialTerritorialFrenchFem",
                            "shield",
                            "territory",
                            "territoryName",
                            "territoryMap",
                            "territoryFlag",
                            "territoryShield",
                            "ofTheTerritories",
                            "province",
                            "provinceName",
                            "provinceMap",
                            "provinceFlag",
                            "provinceShield",
                            "ofTheProvinces"})
        EXPECT_TRUE(keys.count(key)) << key;
    for (const auto& row : rows)
        if (row[0] == "completeLevel#") {
            for (std::size_t i = 1; i < row.size(); ++i) {
                EXPECT_NE(row[i].find('#'), std::string::npos) << "level number place missing";
            }
        }
}

// Europe: what a learner and an atlas editor expect of it.
class EuropeEdition : public Edition {};

TEST_P(EuropeEdition, MicrostatesComeLastAndUkraineEarly) {
    int last = 0;
    for (const auto& [code, row] : data)
        last = std::max(last, std::stoi(row[7]));
    for (const char* micro : {"AD", "LI", "LU", "MC", "MT", "SM", "VA"})
        EXPECT_EQ(std::stoi(data[micro][7]), last) << micro;
    EXPECT_LE(std::stoi(data["UA"][7]), 1);
    // Cyprus, an EU member, is on the map with its own overlay.
    EXPECT_TRUE(names.count("CY"));
}

TEST_P(EuropeEdition, PortugueseIsEuropeanPortuguese) {
    const auto it = std::find(languageHeader.begin(), languageHeader.end(), "Portuguese");
    ASSERT_NE(it, languageHeader.end());
    const auto col =
        static_cast<std::size_t>(it - languageHeader.begin()) + 1; // CityNames has a marker column
    std::map<std::string, std::string> cities;
    for (const auto& row : ReadTable(Table("CityNames")))
        cities[row[0] + row[1]] = row.at(col);
    EXPECT_EQ(cities["RUB"], "Moscovo");
    EXPECT_EQ(cities["NLB"], "Amesterdão");
    EXPECT_EQ(names["PL"].at(col - 1), "Polónia");
}

// The settings the edition's document quotes are the settings the edition ships.
TEST_P(EuropeEdition, DocumentQuotesTheShippedMapSettings) {
    const std::string doc = ReadFile(kRoot / "docs" / "edition-europe.md");
    for (const char* key : {"mapClampValues", "mapMinMaxScale"}) {
        // The document writes the minus sign as U+2212.
        std::string want;
        for (char c : settings[key])
            want += c == '-' ? std::string("\u2212") : std::string(1, c);
        EXPECT_NE(doc.find(std::string("`") + key + "` = " + want), std::string::npos)
            << key << ": the document must quote " << want;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, Edition, ::testing::Values(kEurope, kCanada, kUsa),
                         [](const auto& info) { return info.param.folder; });
INSTANTIATE_TEST_SUITE_P(Shipped, EuropeEdition, ::testing::Values(kEurope),
                         [](const auto& info) { return info.param.folder; });

// No flag that is no longer flown: region-flags' Minnesota and Utah (before 2024) and
// Mississippi (before 2021) are replaced by the current designs, credited to their source.
TEST(UsaEdition, SupersededFlagsAreReplaced) {
    const fs::path dir = kRoot / "editions" / "usa";
    std::map<std::string, Row> credits;
    for (const auto& row : ReadTable(dir / "us_Attributions.csv"))
        credits[row.at(0)] = row;
    for (const char* code : {"MN-F", "UT-F", "MS-F"}) {
        ASSERT_TRUE(credits.count(code)) << code;
        EXPECT_NE(credits[code].at(1).find("us-state-flags"), std::string::npos) << code;
        EXPECT_EQ(credits[code].at(1).find("region-flags"), std::string::npos) << code;
    }
    const auto provenance = nlohmann::json::parse(ReadFile(dir / "PROVENANCE.json"));
    for (const char* code : {"MN", "UT", "MS"})
        EXPECT_NE(
            provenance["regions"][code]["flag"]["source"].get<std::string>().find("superseded"),
            std::string::npos)
            << code;
}

} // namespace
