// Every way an edition can break the table and asset rules, as one table of cases:
// each case breaks a copy of a valid fixture and expects the exact error line.
#include "ContentTestUtil.h"

#include <functional>

namespace {

using namespace contenttest;

// The start of a PNG file that claims a picture of w x h pixels: enough for the header
// check, which must refuse it before anything is decoded.
std::string PngHeader(unsigned w, unsigned h) {
    // The eight signature bytes that start a PNG file. The literal holds no zero byte, so building
    // the string from it keeps all eight, and the hex escape ends before the P because P is not a
    // hex digit.
    std::string s = "\x89PNG\r\n\x1a\n";
    // Appends v to s as four bytes, highest first, the byte order PNG uses for its numbers. 16000
    // is 0x3E80 and becomes 00 00 3E 80; 4097 becomes 00 00 10 01.
    auto be = [&](unsigned v) {
        // The shift runs through 24, 16, 8 and 0 and must be signed: an unsigned one would wrap
        // round after 0 and the loop would not end.
        for (int shift = 24; shift >= 0; shift -= 8)
            s += static_cast<char>((v >> shift) & 0xff);
    };
    // The length of the chunk's data: 4 bytes of width, 4 of height and the 5 single bytes below
    // make 13. The chunk's type and checksum do not count.
    be(13);
    s += "IHDR";
    be(w);
    be(h);
    // Bit depth 8, colour type 6 (RGB with alpha), then zero for compression, filter and
    // interlace. The explicit length 5 is needed because a string built from the bare literal
    // would stop at the first zero byte and keep only two of the five.
    s += std::string("\x08\x06\x00\x00\x00", 5);
    be(0); // the check does not need the checksum
    // 33 bytes in all: 8 of signature, 4 of length, 4 of type, 13 of data and 4 of checksum. No
    // pixel data follows, so a case that uses this text can give the size message only if the size
    // is judged from the header.
    return s;
}

// One row of the table: which fixture to copy, how to break the copy and what the load must then
// report. The test reads the rows only, so a new case needs nothing but a new row.
struct ErrorCase {
    // Becomes the last part of the test's name, so it must be unique in the table and consist of
    // letters and digits; googletest refuses repeated names and names with spaces or punctuation.
    const char* name;
    // Name of the valid fixture to copy. It should also stand in the list of FixturesAreValid
    // below, or a fault of the fixture itself could pass for the effect of the case.
    const char* fixture;
    // Edits the copied files before the load. The parameter is a const reference, so the auto& of
    // the lambdas deduces a const FixtureCopy and they can call only its const methods; the
    // changes go to the files on disk.
    std::function<void(const FixtureCopy&)> breakIt;
    // The whole expected text, compared for equality. A position after the file name is row and
    // then column, both counted from 1 with the header as row 1: region AA of fx_RegionNames.csv
    // is at 2:1 and AB at 3:1. Literals that stand side by side are joined by the compiler, so a
    // split message needs its space at the end of the first part.
    const char* line;
};

// A case should break one rule only, since just one error line is compared and a second fault
// would make the result depend on the order of the checks. Tables end with their last row and no
// line break. So appended rows begin with \n, and a removed last row, such as AF in
// fx_RegionData.csv, takes the break before it along; otherwise the load would complain of an
// empty row instead. An edit that adds or removes rows also moves the row numbers of the rows
// after it.
const ErrorCase kCases[] = {
    // Missing tables, keys and assets.
    {"MissingTable", "states", [](auto& f) { f.Remove("fx_RegionData.csv"); },
     "edition error: fx_RegionData.csv: missing required table"},
    {"MissingRegionNames", "states", [](auto& f) { f.Remove("fx_RegionNames.csv"); },
     "edition error: fx_RegionNames.csv: missing required table"},
    {"MissingLicencesOfBirds", "states", [](auto& f) { f.Remove("fx_BirdLicences.csv"); },
     "edition error: fx_BirdLicences.csv: missing table (required together with fx_BirdNames.csv)"},
    {"MissingGameDataKey", "states",
     [](auto& f) { f.Replace("fx_GameData.csv", "mapMinMaxScale,1 3.8\n", ""); },
     "edition error: fx_GameData.csv: missing required key \"mapMinMaxScale\""},
    {"MissingFlag", "states", [](auto& f) { f.Remove("fx_flags_AB.png"); },
     "edition error: fx_RegionNames.csv:3:1: no flag image fx_flags_AB.png for region \"AB\""},
    {"MissingSeal", "states", [](auto& f) { f.Remove("fx_seals_AD.png"); },
     "edition error: fx_RegionNames.csv:5:1: no shield image fx_seals_AD.png for region \"AD\""},
    {"MissingFlagOverlay", "states", [](auto& f) { f.Remove("fx_flags_overlay_AA.png"); },
     "edition error: fx_RegionNames.csv:2:1: no flag overlay image fx_flags_overlay_AA.png for "
     "region \"AA\""},
    {"MissingBirdImage", "states", [](auto& f) { f.Remove("fx_birds_Bird2.png"); },
     "edition error: fx_BirdNames.csv:3:1: no bird image fx_birds_Bird2.png"},
    {"MissingBirdLicenceRow", "states",
     [](auto& f) { f.Replace("fx_BirdLicences.csv", "\nBird2,Other Photographer,CCBYTwo", ""); },
     "edition error: fx_BirdLicences.csv: no row for the bird \"Bird2\" of fx_BirdNames.csv"},
    {"MissingOutline", "countries", [](auto& f) { f.Remove("fx_outlines_BB.png"); },
     "edition error: fx_RegionGroups.csv:2:2: no outline image fx_outlines_BB.png for region "
     "\"BB\""},
    {"MissingSilhouette", "states",
     [](auto& f) {
         // AA stays, so the error must come from the second key of the cell. The position 3:2 is
         // that of the whole cell, not of the key within it. A silhouette is judged by its outline
         // image, so the unknown QQ is reported as a missing picture and not as an unknown region
         // code.
         f.Replace("fx_GameData.csv", "silhouetteImages,AA AB", "silhouetteImages,AA QQ");
     },
     "edition error: fx_GameData.csv:3:2: no outline image fx_outlines_QQ.png for silhouette "
     "\"QQ\""},
    {"MissingGroupPicture", "states", [](auto& f) { f.Remove("fx_regionGroups_North.png"); },
     "edition error: fx_RegionGroups.csv:3:1: no group picture fx_regionGroups_North.png"},
    {"MissingThumbnailForExample", "states", [](auto& f) { f.Remove("fx_Thumbnail_Map.png"); },
     "edition error: fx_GameData.csv:2:2: the map thumbnail is the example map, but there is no "
     "image fx_Thumbnail_<name>.png"},
    {"MissingMapTemplate", "states", [](auto& f) { f.Remove("fx_Map.json"); },
     "edition error: fx_Map.json: missing map template"},
    {"MissingM9", "states", [](auto& f) { f.Remove("fx_M9.json"); },
     "edition error: fx_M9.json: missing map thumbnail object"},
    {"MissingRegionDataRow", "states",
     [](auto& f) { f.Replace("fx_RegionData.csv", "\nAF,S,F,1.5,-50,5.5,QA,-1", ""); },
     "edition error: fx_RegionData.csv: no row for region \"AF\""},
    {"MissingCityEntry", "states",
     [](auto& f) {
         // Takes out the whole N row with its line break, so that no empty row is left behind to
         // be reported first. The region is still in the table, but without a row of marker L or N
         // it has no wrong answer to offer for its capital.
         f.Replace("fx_CityNames.csv", "AB,N,AB N en,AB N fr,AB N de,AB N es,AB N pt,AB N it\n",
                   "");
     },
     "edition error: fx_CityNames.csv: region \"AB\" has no capital decoy (marker L or N) entry"},
    {"MissingVocabularyKey", "states",
     [](auto& f) { f.Replace("GameStrings.csv", "\nstateSeal,", "\nstateSealX,"); },
     "edition error: GameStrings.csv: missing key \"stateSeal\" (needed by the edition's states)"},
    {"MissingOwningCountry", "countries",
     [](auto& f) { f.Replace("GameStrings.csv", "\nOwner,", "\nOwnerX,"); },
     "edition error: fx_RegionData.csv:5:1: the owning country \"Owner\" of \"CC(Owner)\" is not a "
     "key of GameStrings.csv"},
    {"MissingOverlay", "states",
     [](auto& f) { f.Replace("fx_Map.json", "\"Region_AB\"", "\"Region_AA\""); },
     "edition error: fx_Map.json: no overlay under \"Regions\" for region \"AB\""},

    // Codes that are not in RegionNames.
    {"UnknownCodeRegionData", "states",
     [](auto& f) { f.Replace("fx_RegionData.csv", "AE,S,", "ZZ,S,"); },
     "edition error: fx_RegionData.csv:6:1: region code \"ZZ\" is not in fx_RegionNames.csv"},
    {"UnknownCodeGroups", "states",
     [](auto& f) { f.Replace("fx_RegionGroups.csv", "AB AA AC", "AB AA XX"); },
     "edition error: fx_RegionGroups.csv:3:2: region code \"XX\" is not in fx_RegionNames.csv"},
    {"UnknownCodeBirds", "states",
     [](auto& f) { f.Replace("fx_BirdNames.csv", "Bird2,AC,", "Bird2,QQ,"); },
     "edition error: fx_BirdNames.csv:3:2: region code \"QQ\" is not in fx_RegionNames.csv"},
    {"DoubleSpaceInBirdCodes", "states",
     [](auto& f) { f.Replace("fx_BirdNames.csv", "Bird1,AA AB,", "Bird1,AA  AB,"); },
     "edition error: fx_BirdNames.csv:2:2: empty region code (codes are separated by single "
     "spaces)"},
    {"UnknownCodeCities", "states",
     [](auto& f) { f.Append("fx_CityNames.csv", "\nQQ,B,a,b,c,d,e,f"); },
     "edition error: fx_CityNames.csv:17:1: region code \"QQ\" is not in fx_RegionNames.csv"},
    {"UnknownCodeCredits", "states",
     [](auto& f) { f.Replace("fx_Attributions.csv", "AB-F,", "QQ-F,"); },
     "edition error: fx_Attributions.csv:4:1: region code \"QQ\" is not in fx_RegionNames.csv"},
    {"BadCreditKey", "states", [](auto& f) { f.Replace("fx_Attributions.csv", "AB-F,", "AB-X,"); },
     "edition error: fx_Attributions.csv:4:1: key \"AB-X\" must be a region code followed by -S or "
     "-F"},
    {"UnknownCodeExample", "states",
     [](auto& f) {
         // Here, unlike in the silhouette case, the keys must be region codes, so the same QQ
         // gives the message about fx_RegionNames.csv. Column 2 is again the value cell as a
         // whole.
         f.Replace("fx_GameData.csv", "menu_Example_Flags,AA AB", "menu_Example_Flags,AA QQ");
     },
     "edition error: fx_GameData.csv:5:2: region code \"QQ\" is not in fx_RegionNames.csv"},
    {"ExampleBirdlessRegion", "states",
     [](auto& f) {
         // AD is a valid region code, so it passes the check that stops QQ in the case before and
         // reaches the one for birds. AA and AC do have birds, through the rows of Bird1 and
         // Bird2.
         f.Replace("fx_GameData.csv", "menu_Example_Birds,AA AC", "menu_Example_Birds,AA AD");
     },
     "edition error: fx_GameData.csv:19:2: region \"AD\" has no bird"},
    {"UnknownCodeMap", "states",
     [](auto& f) { f.Replace("fx_Map.json", "\"Region_AB\"", "\"Region_QQ\""); },
     "edition error: fx_Map.json: overlay \"Region_QQ\": region code \"QQ\" is not in "
     "fx_RegionNames.csv"},

    // Duplicates.
    {"DuplicateGameDataKey", "states",
     [](auto& f) { f.Append("fx_GameData.csv", "\nshowOceanMapQue,F"); },
     "edition error: fx_GameData.csv:22:1: duplicate key \"showOceanMapQue\" (first at row 14)"},
    {"DuplicateRegionCode", "states",
     [](auto& f) { f.Append("fx_RegionNames.csv", "\nAB,a,b,c,d,e,f"); },
     "edition error: fx_RegionNames.csv:8:1: duplicate key \"AB\" (first at row 3)"},
    {"DuplicateRegionDataRow", "states",
     [](auto& f) { f.Append("fx_RegionData.csv", "\nAA,S,F,1,0,0,QA,0"); },
     "edition error: fx_RegionData.csv:8:1: duplicate key \"AA\" (first at row 2)"},
    {"DuplicateGroupKey", "states",
     [](auto& f) { f.Replace("fx_RegionGroups.csv", "\nSouth,", "\nNorth,"); },
     "edition error: fx_RegionGroups.csv:4:1: duplicate key \"North\" (first at row 3)"},
    {"DuplicateCityEntry", "states",
     [](auto& f) { f.Append("fx_CityNames.csv", "\nAA,B,a,b,c,d,e,f"); },
     "edition error: fx_CityNames.csv:17:2: region \"AA\" already has its capital entry (row 2)"},
    {"RegionWithTwoBirds", "states",
     [](auto& f) { f.Replace("fx_BirdNames.csv", "Bird2,AC,", "Bird2,AA,"); },
     "edition error: fx_BirdNames.csv:3:2: region \"AA\" already has a bird (row 2)"},
    {"DuplicateImageKey", "states",
     [](auto& f) { fs::copy_file(f.File("fx_flags_AA.png"), f.File("zz_flags_AA.png")); },
     "edition error: zz_flags_AA.png: duplicate flag image for key \"AA\" (also fx_flags_AA.png)"},
    {"DuplicateImageKeyOtherFormat", "states",
     [](auto& f) { fs::copy_file(f.File("fx_flags_AA.png"), f.File("fx_flags_AA.jpg")); },
     "edition error: fx_flags_AA.png: duplicate flag image for key \"AA\" (also fx_flags_AA.jpg)"},
    {"DuplicateTable", "states",
     [](auto& f) { fs::copy_file(f.File("fx_GameData.csv"), f.File("zz_GameData.csv")); },
     "edition error: zz_GameData.csv: a second GameData table (also fx_GameData.csv)"},
    {"RegionInTwoGroups", "states",
     [](auto& f) { f.Replace("fx_RegionGroups.csv", "South,AD AE AF", "South,AD AE AA"); },
     "edition error: fx_RegionGroups.csv:4:2: region \"AA\" is already in the group of row 3"},
    {"RegionInNoGroup", "states",
     [](auto& f) { f.Replace("fx_RegionGroups.csv", "South,AD AE AF", "South,AD AE"); },
     "edition error: fx_RegionGroups.csv: region \"AF\" is in no group after the overview row"},
    {"OverviewMissesRegion", "states",
     [](auto& f) { f.Replace("fx_RegionGroups.csv", "AA AB AC AD AE AF", "AA AB AC AD AE"); },
     "edition error: fx_RegionGroups.csv:2:2: the overview row (the first of several groups) does "
     "not list region \"AF\""},

    // Numbers, rows and text.
    {"UnparsableDecimal", "states",
     [](auto& f) { f.Replace("fx_RegionData.csv", "AB,S,F,1.5,", "AB,S,F,1.5x,"); },
     "edition error: fx_RegionData.csv:3:4: \"1.5x\" is not a decimal number"},
    {"UnparsableDifficulty", "cantons",
     [](auto& f) { f.Replace("fx_RegionData.csv", "QA,2", "QA,two"); },
     "edition error: fx_RegionData.csv:5:8: \"two\" is not a whole number"},
    {"DifficultyBelowMinusOne", "states",
     [](auto& f) { f.Replace("fx_RegionData.csv", "QA,-1", "QA,-2"); },
     "edition error: fx_RegionData.csv:7:8: difficulty -2 is below -1"},
    {"UnparsableGroupScale", "states",
     [](auto& f) { f.Replace("fx_RegionGroups.csv", "-5.25,0.8,North", "-5.25,0.8.1,North"); },
     "edition error: fx_RegionGroups.csv:3:5: \"0.8.1\" is not a decimal number"},
    {"UnparsablePosition", "states",
     [](auto& f) { f.Replace("fx_GameData.csv", "menu7_MapPos,12 -7", "menu7_MapPos,12 -7.5"); },
     "edition error: fx_GameData.csv:13:2: \"12 -7.5\" is not two whole numbers \"x y\""},
    {"UnparsableFade", "states",
     [](auto& f) { f.Replace("fx_GameData.csv", "regionFadeAlpha,0.3", "regionFadeAlpha,0.3f"); },
     "edition error: fx_GameData.csv:18:2: \"0.3f\" is not a decimal number"},
    {"WrongClampCount", "states",
     [](auto& f) { f.Replace("fx_GameData.csv", "-100 100 -50.5 50 2", "1 2 3"); },
     "edition error: fx_GameData.csv:10:2: \"mapClampValues\" needs 4 to 5 numbers, found 3"},
    {"EmptyRow", "states", [](auto& f) { f.Replace("fx_RegionNames.csv", "\nAB,", "\n\nAB,"); },
     "edition error: fx_RegionNames.csv:3: empty row"},
    {"EmptyRowCrLf", "cantons",
     [](auto& f) { f.Replace("fx_CityNames.csv", "\r\nAB,", "\r\n\r\nAB,"); },
     "edition error: fx_CityNames.csv:4: empty row"},
    {"TrailingLineBreak", "states", [](auto& f) { f.Append("fx_RegionData.csv", "\n"); },
     "edition error: fx_RegionData.csv:8: empty row (the table must end with its last row, not a "
     "line break)"},
    {"EmptyTable", "states", [](auto& f) { WriteText(f.File("fx_GameData.csv"), ""); },
     "edition error: fx_GameData.csv: the table is empty (it needs at least a header row)"},
    {"ShortRow", "states",
     [](auto& f) { f.Replace("fx_RegionData.csv", "AB,S,F,1.5,-10,1.5,QA,1", "AB,S,F,1.5"); },
     "edition error: fx_RegionData.csv:3: the row has 4 columns, it needs at least 8"},
    {"ShortNamesRow", "states", [](auto& f) { f.Replace("fx_RegionNames.csv", ",Regione AB", ""); },
     "edition error: fx_RegionNames.csv:3: the row has 6 columns, it needs at least 7"},
    {"NotUtf8", "states",
     [](auto& f) { f.Replace("fx_RegionNames.csv", "Région AC", "R\xE9gion AC"); },
     "edition error: fx_RegionNames.csv:4:3: the text is not valid UTF-8"},
    {"CodeWithSpace", "states", [](auto& f) { f.Replace("fx_RegionNames.csv", "\nAB,", "\nAB ,"); },
     "edition error: fx_RegionNames.csv:3:1: region code \"AB \" has white space around it"},
    {"CountryPartWithoutKey", "countries",
     [](auto& f) { f.Replace("fx_RegionData.csv", "AA,C,", "AA,Cp,"); },
     "edition error: fx_RegionData.csv:2:1: a country part's code must have the form CODE(KEY), "
     "found \"AA\""},
    {"NoMainKind", "cantons",
     [](auto& f) {
         // Repeats the replacement to turn four canton rows into provinces. The kind P is known
         // but does not give a main kind by itself: as the message says, provinces count only
         // together with territories, and this fixture is left with none.
         for (int i = 0; i < 4; ++i)
             f.Replace("fx_RegionData.csv", ",CH,", ",P,");
     },
     "edition error: fx_RegionData.csv: the kinds of the regions give the edition no main kind (it "
     "needs states, German states, cantons, autonomous communities, countries, or provinces with "
     "territories)"},
    {"UndecodableImage", "states",
     [](auto& f) { WriteText(f.File("fx_flags_AA.png"), "not a picture"); },
     "edition error: fx_flags_AA.png: cannot decode the image: Image not of any known type, or "
     "corrupt"},

    // Languages.
    {"LanguageWithoutDisplayName", "states",
     [](auto& f) { f.Replace("fx_RegionNames.csv", "Italian", "Klingon"); },
     "edition error: fx_RegionNames.csv:1:7: language \"Klingon\" has no display name (use "
     "English, French, German, Spanish, Portuguese or Italian)"},
    {"LanguageWithoutFlag", "states", [](auto& f) { f.Remove("fx_languageFlags_German.png"); },
     "edition error: fx_RegionNames.csv:1:4: no language flag image fx_languageFlags_German.png "
     "for language \"German\""},
    {"StringsInOtherLanguageOrder", "countries",
     [](auto& f) { f.Replace("GameStrings.csv", "Key,English,French", "Key,French,English"); },
     "edition error: GameStrings.csv:1:2: column 2 must be the language \"English\" of "
     "fx_RegionNames.csv, found \"French\""},

    // Shields: none at all is allowed, but with any, every region needs one.
    {"OneShieldOnly", "noshields",
     [](auto& f) { fs::copy_file(f.File("fx_flags_AB.png"), f.File("fx_arms_AB.png")); },
     "edition error: fx_RegionNames.csv:2:1: no shield image fx_arms_AA.png for region \"AA\""},
    {"ShieldCreditWithoutShields", "noshields",
     [](auto& f) { WriteText(f.File("fx_Attributions.csv"), "Key,Credit,Licence\nAA-S,x,y"); },
     "edition error: fx_Attributions.csv:2:1: key \"AA-S\" credits a shield image, but the edition "
     "ships none"},

    // Scene files and the symbol sheet.
    {"MapNotJson", "states", [](auto& f) { WriteText(f.File("fx_Map.json"), "{\"root\": "); },
     "edition error: fx_Map.json:1:10: not valid JSON: syntax error while parsing value - "
     "unexpected end of input; expected '[', '{', or a literal"},
    {"MapNestedTooDeep", "states",
     [](auto& f) { WriteText(f.File("fx_Map.json"), std::string(20000, '[')); },
     "edition error: fx_Map.json:1:129: nested deeper than 128 levels"},
    {"M9NumberBeyondADouble", "states",
     [](auto& f) { WriteText(f.File("fx_M9.json"), "{\"root\": {\"x\": 1e400}}"); },
     "edition error: fx_M9.json: not valid JSON: number overflow parsing '1e400'"},
    {"SymbolSheetNestedTooDeep", "states",
     [](auto& f) {
         // The outer object is level 1, so the first bracket on the second line is level 2 and the
         // 128th is level 129, one too many: hence 2:128. In MapNestedTooDeep, where no object
         // surrounds the brackets, the 129th is the first refused, at 1:129. All brackets are
         // closed here, so the depth is the only thing wrong with the text.
         WriteText(f.File("fx_Symbols.symbols.json"),
                   "{\"picture\":\n" + std::string(200, '[') + std::string(200, ']') + "}");
     },
     "edition error: fx_Symbols.symbols.json:2:128: nested deeper than 128 levels"},
    {"MapNamesABrokenPicture", "states",
     [](auto& f) {
         // A new file without the fx_ prefix, so it plays no part as a flag, seal or other picture
         // named by the edition's pattern.
         WriteText(f.File("extra.png"), "not a picture");
         // Makes the map use the new file in place of its sea shape, by full file name. The error
         // must then name the picture that cannot be decoded, not the map template that refers to
         // it.
         f.Replace("fx_Map.json", "\"shape:sea\"", "\"extra.png\"");
     },
     "edition error: extra.png: cannot decode the image: Image not of any known type, or corrupt"},
    {"PictureTooLarge", "states",
     [](auto& f) { WriteText(f.File("fx_flags_AB.png"), PngHeader(16000, 16000)); },
     "edition error: fx_flags_AB.png: cannot decode the image: the picture is 16000 x 16000 "
     "pixels, more than 4096 on a side"},
    {"PictureTooWide", "states",
     [](auto& f) { WriteText(f.File("fx_outlines_AA.png"), PngHeader(4097, 1)); },
     "edition error: fx_outlines_AA.png: cannot decode the image: the picture is 4097 x 1 "
     "pixels, more than 4096 on a side"},
    {"ControlBytesInACell", "states",
     [](auto& f) { f.Replace("fx_RegionData.csv", "AB,S,", "A\x0b\rB,S,"); },
     "edition error: fx_RegionData.csv:3:1: region code \"A\\x0b\\rB\" is not in "
     "fx_RegionNames.csv"},
    {"MapWithoutRegions", "states",
     [](auto& f) { f.Replace("fx_Map.json", "\"Regions\"", "\"Regionz\""); },
     "edition error: fx_Map.json: no node named \"Regions\""},
    {"OverlayWithoutCode", "states",
     [](auto& f) { f.Replace("fx_Map.json", "\"Region_AB\"", "\"RegionAB\""); },
     "edition error: fx_Map.json: overlay \"RegionAB\" is not named PREFIX_CODE"},
    {"MapUnknownPicture", "states",
     [](auto& f) { f.Replace("fx_Map.json", "\"shape:sea\"", "\"fx_nothing\""); },
     "edition error: fx_Map.json: root.children[0].image.picture: unknown picture \"fx_nothing\""},
    {"MapUnknownShape", "states",
     [](auto& f) { f.Replace("fx_Map.json", "\"shape:r1\"", "\"shape:nope\""); },
     "edition error: fx_Map.json: root.children[0].children[0].children[1].image.picture: no shape "
     "\"nope\" in \"shapes\""},
    {"M9WithoutRoot", "states", [](auto& f) { WriteText(f.File("fx_M9.json"), "{}"); },
     "edition error: fx_M9.json: the scene has no \"root\" node"},
    {"SymbolSheetWithoutRows", "states",
     [](auto& f) {
         // Only the row count is out of range; two columns are allowed. One message covers both
         // fields, so it names "columns" as well.
         WriteText(f.File("fx_Symbols.symbols.json"),
                   R"({"picture": "fx_Symbols.png", "columns": 2, "rows": 0})");
     },
     "edition error: fx_Symbols.symbols.json: \"columns\" and \"rows\" must be whole numbers from "
     "1 to 4096"},

    // Names that would reach outside the edition folder.
    {"SymbolSheetParentPath", "states",
     [](auto& f) {
         // Both counts are valid, which leaves the name as the only fault. The expected text is
         // about the form of the name and not about a missing file, so the result must not depend
         // on whether such a file exists.
         WriteText(f.File("fx_Symbols.symbols.json"),
                   R"({"picture": "../secret.png", "columns": 1, "rows": 1})");
     },
     "edition error: fx_Symbols.symbols.json: asset name \"../secret.png\" has a \"..\" part; "
     "names must stay inside the edition folder"},
    {"SymbolSheetAbsolutePath", "states",
     [](auto& f) {
         // This name has no ".." part, so it needs the separate rule for absolute paths. The map
         // case below puts the ".." in the middle of a name, which a check of the first part alone
         // would let through.
         WriteText(f.File("fx_Symbols.symbols.json"),
                   R"({"picture": "/etc/passwd", "columns": 1, "rows": 1})");
     },
     "edition error: fx_Symbols.symbols.json: asset name \"/etc/passwd\" is an absolute path; "
     "names must stay inside the edition folder"},
    {"MapPictureParentPath", "states",
     [](auto& f) { f.Replace("fx_Map.json", "\"shape:sea\"", "\"sub/../../x.png\""); },
     "edition error: fx_Map.json: asset name \"sub/../../x.png\" has a \"..\" part; names must "
     "stay inside the edition folder"},
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorCase. Without it a failing case would be printed as the raw bytes of the struct, which say
// nothing to a reader and hold addresses that can change from run to run.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds nothing to the googletest base, as each test makes its own copy. The cases run as
// Table/ContentErrors.ReportsTheExactLineAndBuildsNothing/MissingTable and so on, while the plain
// test at the end runs as ContentErrors.FixturesAreValid; a filter of ContentErrors.* selects only
// that one, and *ContentErrors* selects both.
class ContentErrors : public ::testing::TestWithParam<ErrorCase> {};

// Runs once for each row of kCases. The order is fixed: copy the fixture, break the copy, then
// load it. The load has to hand its failure back in the result; an exception that escaped it would
// fail the test.
TEST_P(ContentErrors, ReportsTheExactLineAndBuildsNothing) {
    const ErrorCase& c = GetParam();
    // A fresh copy for each case keeps the changes of one case away from the next and from the
    // fixture itself, so the cases can run in any order or alone.
    FixtureCopy copy(c.fixture);
    c.breakIt(copy);
    EditionLoadResult result = Load(copy.Dir());
    EXPECT_FALSE(result.ok());
    // A failed load must not hand out a partly built edition, even when the fault turns up late,
    // for instance in a picture or the symbol sheet.
    EXPECT_FALSE(result.content);
    // ASSERT and not EXPECT, because the next line dereferences the error and must not run without
    // one.
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->Line(), c.line);
}

// The last argument names each test after its case instead of its index, so a failure can be found
// in the table and run by name, and inserting a row does not rename the others.
INSTANTIATE_TEST_SUITE_P(Table, ContentErrors, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every fixture builds as shipped, so each case above fails only by its own change.
TEST(ContentErrors, FixturesAreValid) {
    // No case above uses regions27 or regions28; here they are only required to build. EXPECT lets
    // the loop go on after a failure, so one run names every fixture that is broken.
    for (const char* name :
         {"states", "cantons", "countries", "noshields", "regions27", "regions28"})
        EXPECT_TRUE(Load(Fixture(name)).ok()) << name;
}

} // namespace
