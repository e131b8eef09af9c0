// The table grammar and the readers: rows and cells, trimming, the city markers,
// licence texts, yes/no letters and locale-free numbers.
#include "game/content/CsvTables.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Parses text that is expected to be valid. The streamed message is evaluated only when the
// expectation fails, so error is not dereferenced when it is empty. After a failure the table is
// still returned and the calling test goes on with whatever it holds.
CsvTable Parse(const std::string& text, const std::string& file = "t.csv") {
    CsvTable table;
    auto error = ParseCsv(file, text, table);
    EXPECT_FALSE(error) << error->Line();
    return table;
}

TEST(Tables, GenericReaderTrimsKeyAndEndTrimsLastCellOnly) {
    TextTable map;
    TableIndex index;
    // The key " b " loses the spaces on both sides. "x " is not the last cell and keeps its space,
    // while the last cell " y \r" loses only its end and becomes " y".
    ASSERT_FALSE(GenerateDictionaryFromCSV(Parse("h\n b ,x , y \r\na,1,2"), map, &index));
    EXPECT_EQ(map["b"], (Texts{"x ", " y"}));
    EXPECT_EQ(map["a"], (Texts{"1", "2"}));
    EXPECT_EQ(index.order, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(index.LineOf("a"), 3);
}

TEST(Tables, CrLfAndLfGiveTheSameMap) {
    TextTable lf, crlf;
    ASSERT_FALSE(GenerateDictionaryFromCSV(Parse("k,v\nx,1 2,T\ny,3"), lf));
    // The carriage return belongs to the last cell of its row, so it disappears with the trimming
    // of that cell's end; a "T" there must not become "T\r".
    ASSERT_FALSE(GenerateDictionaryFromCSV(Parse("k,v\r\nx,1 2,T\r\ny,3"), crlf));
    EXPECT_EQ(lf, crlf);
}

TEST(Tables, ByteOrderMarkIsDropped) {
    // Left in place, the three bytes would become part of the first cell and it would no longer
    // equal "Key".
    CsvTable table = Parse("\xEF\xBB\xBFKey,English\na,b");
    EXPECT_EQ(table.rows[0][0], "Key");
}

TEST(Tables, CityMarkersFillTheFourLists) {
    CityDictionaries c;
    // C gives the capital and also the decoy for the largest city; L does the reverse. B fills
    // both answer lists, N both decoy lists, and X none. C* and L* give the answers while N
    // supplies the decoy. The 2 is the number of languages.
    ASSERT_FALSE(GenerateCityDictionariesFromCSV(Parse("c,m,en,fr\n"
                                                       "A,C,Ca,Cf\n"
                                                       "A,L,La,Lf\r\n"
                                                       "B,B,Ba,Bf\n"
                                                       "B,N,Na,Nf\n"
                                                       "B,X,ignored,ignored\n"
                                                       "ZA,C*,P+Q,R+S\n"
                                                       "ZA,L*,Z,Y\n"
                                                       "ZA,N,N1,N2"),
                                                 2, c));
    EXPECT_EQ(c.capitalNames["A"], (Texts{"Ca", "Cf"}));
    EXPECT_EQ(c.largestCityRedHerringNames["A"], (Texts{"Ca", "Cf"}));
    // Cells are not trimmed: the CR LF line end stays with the last language.
    EXPECT_EQ(c.largestCityNames["A"], (Texts{"La", "Lf\r"}));
    EXPECT_EQ(c.capitalRedHerringNames["A"], (Texts{"La", "Lf\r"}));
    EXPECT_EQ(c.capitalNames["B"], c.largestCityNames["B"]);
    EXPECT_EQ(c.capitalRedHerringNames["B"], (Texts{"Na", "Nf"}));
    EXPECT_EQ(c.largestCityRedHerringNames["B"], (Texts{"Na", "Nf"}));
    EXPECT_EQ(c.capitalNames["ZA"], (Texts{"P,Q", "R,S"}));
    EXPECT_EQ(c.largestCityNames["ZA"], (Texts{"Z", "Y"}));
    EXPECT_EQ(c.largestCityRedHerringNames["ZA"], (Texts{"N1", "N2"}));
}

TEST(Tables, PlusBecomesCommaOnlyForZaCapitals) {
    CityDictionaries c;
    // Each row meets one half of the condition: ZB has the marker C* but another code, and ZA has
    // the right code but a largest city. Both keep their plus sign.
    ASSERT_FALSE(GenerateCityDictionariesFromCSV(Parse("c,m,en\nZB,C*,P+Q\nZA,L*,P+Q"), 1, c));
    EXPECT_EQ(c.capitalNames["ZB"], Texts{"P+Q"});
    EXPECT_EQ(c.largestCityNames["ZA"], Texts{"P+Q"});
}

TEST(Tables, LicenceTexts) {
    EXPECT_EQ(LicenceIndexOfText("PublicDomain"), LicenceIndexOfText("Public Domain"));
    EXPECT_EQ(LicenceIndexOfText("CCBYSAFour"), 8);
    EXPECT_EQ(LicenceIndexOfText("CC BY-SA 4.0"), 8);
    EXPECT_EQ(LicenceIndexOfText("CC BY 2.5"), 3);
    EXPECT_EQ(LicenceIndexOfText("CCBYTwoDotFive"), 3);
    EXPECT_EQ(LicenceIndexOfText("CC-BY 3.0"), 0);  // other hyphenation
    EXPECT_EQ(LicenceIndexOfText("CC BY  3.0"), 0); // other spacing
    EXPECT_EQ(LicenceIndexOfText("cc by 3.0"), 0);  // other case
    for (const char* known : {"Public Domain", "PublicDomain", "CC BY 1.0", "CCBYSAFour"})
        EXPECT_TRUE(IsLicenceText(known)) << known;
    // The three near misses that gave index 0 above must be refused here, together with an empty
    // text and an unlisted licence.
    for (const char* unknown : {"CC-BY 3.0", "CC BY  3.0", "cc by 3.0", "", "CC0"})
        EXPECT_FALSE(IsLicenceText(unknown)) << unknown;
}

TEST(Tables, TrueFalseLetter) {
    EXPECT_TRUE(TrueFalseLetterToBool("T"));
    // Only the exact letter counts. "T " is false because nothing is trimmed here, so the caller
    // must pass a trimmed cell.
    for (const char* no : {"F", "t", "True", "T ", "", "Y"})
        EXPECT_FALSE(TrueFalseLetterToBool(no)) << no;
}

TEST(Tables, NumbersIgnoreSpaceAndLocale) {
    // A comma-decimal locale must not change how the tables read.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    float f = 0;
    EXPECT_TRUE(ParseDecimal(" -1.25\r", f));
    EXPECT_FLOAT_EQ(f, -1.25f);
    EXPECT_TRUE(ParseDecimal("3", f));
    EXPECT_FLOAT_EQ(f, 3.0f);
    EXPECT_TRUE(ParseDecimal(".5", f));
    EXPECT_FLOAT_EQ(f, 0.5f);
    // "1,5" must fail even where the comma is the decimal sign. Exponents, a plus sign, hex and
    // inner spaces are refused too.
    for (const char* bad : {"1,5", "1e3", "+1", "abc", "", "-", "1.2.3", "0x10", "1 2"})
        EXPECT_FALSE(ParseDecimal(bad, f)) << bad;
    int i = 0;
    EXPECT_TRUE(ParseWhole(" -1 ", i));
    EXPECT_EQ(i, -1);
    // 9999999999 exceeds the 2147483647 of a 32-bit int and must be refused, not wrapped.
    for (const char* bad : {"1.0", "", "-", "9999999999", "1a"})
        EXPECT_FALSE(ParseWhole(bad, i)) << bad;
    // The locale belongs to the whole process, so it goes back to "C", the one a program starts
    // with, before other tests run.
    if (previous) std::setlocale(LC_NUMERIC, "C");
}

} // namespace
