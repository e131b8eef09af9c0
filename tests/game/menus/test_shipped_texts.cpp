// The shipped texts as a reader of each language sees them: counts with their own word
// in the number the language wants, titles with the articles the language uses, the
// credits' words around the sources' own names.
#include "MenuPartsWorld.h"

#include "engine/Components.h"
#include "game/menus/TextsGameTranslations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace {

// The language name is the key that joins a row to the edition, so it has to match an entry of the
// edition's language list letter for letter.
struct CountWords {
    const char* language;
    // The words after 0, 1 and 2 (and every larger count).
    std::array<const char*, 3> question, country;
    const char* title; // menus 2's and 10's "Questions"
};

// Rows are found by name, so their order need not follow the edition's.
const CountWords kCounts[] = {
    {"English",
     {"questions", "question", "questions"},
     {"countries", "country", "countries"},
     "Questions"},
    // French counts nothing in the singular.
    {"French", {"question", "question", "questions"}, {"pays", "pays", "pays"}, "Questions"},
    {"German", {"Fragen", "Frage", "Fragen"}, {"Länder", "Land", "Länder"}, "Fragen"},
    {"Spanish", {"preguntas", "pregunta", "preguntas"}, {"países", "país", "países"}, "Preguntas"},
    {"Portuguese",
     {"perguntas", "pergunta", "perguntas"},
     {"países", "país", "países"},
     "Perguntas"},
    {"Italian", {"domande", "domanda", "domande"}, {"paesi", "paese", "paesi"}, "Domande"},
};

// Returns the position that picks one language out of every per-language text list. An unknown
// language gives -1, which callers must rule out before they index with it.
int IndexOf(const Edition& e, const std::string& language) {
    for (std::size_t i = 0; i < e.languages.size(); ++i)
        if (e.languages[i] == language) return static_cast<int>(i);
    return -1;
}

// Each language is checked twice: first by asking the edition for a count text by language index,
// which needs no switch of the menus, then by switching the menus and reading the labels they
// show.
TEST(ShippedTexts, CountsTakeTheirOwnWordInTheLanguagesNumber) {
    MenuPartsWorld w("europe", 0.5f);
    const Edition& e = *w.content;
    const RegionType& country = *e.gameRegionType;
    for (const CountWords& c : kCounts) {
        // Fatal on purpose: -1 must not reach the lookups below.
        const int i = IndexOf(e, c.language);
        ASSERT_GE(i, 0) << c.language;
        // Counts 0, 1 and 2 reach each slot of the expected words. Zero needs its own slot because
        // languages differ there: French wants "0 question" where Spanish wants "0 preguntas".
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(e.CountText(n, "countQuestion", "countQuestions", i),
                      std::to_string(n) + " " + c.question[static_cast<std::size_t>(n)])
                << c.language;
            EXPECT_EQ(e.CountText(n, country.regionCountSingular, country.regionPlural, i),
                      std::to_string(n) + " " + c.country[static_cast<std::size_t>(n)])
                << c.language;
        }
        // A count well past 2 must still take the word of the last slot.
        EXPECT_EQ(e.CountText(25, "countQuestion", "countQuestions", i),
                  std::string("25 ") + c.question[2]);

        // What the menus show: the level counts, the levels' notes and menu 3's count take
        // the count words, the titles keep theirs.
        w.menus.gameTranslations->ChangeLanguage(c.language);
        // Both menus are refreshed after the switch and before any of their labels is read, so the
        // counts compared below belong to this language.
        w.menus.UpdateMenu7();
        w.menus.UpdateMenu3();
        const std::string level1 = w.TextOf("m7_Easy_Button_NumOfQuestions_Text");
        // Only the word after the first space is compared, so the level's number is not fixed
        // here; "10 questions" yields "questions". The plural is expected outright, which holds as
        // long as the first level asks at least two questions.
        EXPECT_EQ(level1.substr(level1.find(' ') + 1), c.question[2]) << c.language;
        const std::string note = w.TextOf("m7_Medium_AdditionalRegionsNum_Text_1");
        // Index 1 is the second level, the one the Medium note describes. The last slot is used
        // without looking at the size, so that level needs at least two regions; with 12 of them
        // the French note would be "+12 pays".
        EXPECT_EQ(note,
                  "+" + std::to_string(e.regionsByDifficulty.at(1).size()) + " " + c.country[2])
            << c.language;
        // The selection decides the expected word here, so the count is capped at 2 to pick the
        // slot: 1 stays 1, while 30 becomes 2.
        const int selected = w.records.SelectedQuestionCount(0);
        EXPECT_EQ(w.TextOf("m3_QuestionNum_Text"),
                  std::to_string(selected) + " " +
                      c.question[static_cast<std::size_t>(std::min(selected, 2))])
            << c.language;
        EXPECT_EQ(w.TextOf("m2_Title_Questions"), c.title) << c.language;
        EXPECT_EQ(w.TextOf("m10_Questions_Text"), c.title) << c.language;
    }
}

TEST(ShippedTexts, RegionChoiceTitlesCarryTheArticleInFrenchAndItalian) {
    for (const char* edition : {"europe", "canada", "usa"}) {
        MenuPartsWorld w(edition, 0.5f);
        w.menus.gameTranslations->ChangeLanguage("French");
        const std::string french = w.TextOf("m3_SelectRegions");
        // rfind with position 0 can match only at the very start, which makes it a "starts with"
        // test.
        EXPECT_EQ(french.rfind("Choisir les ", 0), 0u) << edition << ": " << french;
        // Every noun of the title has its own article in French ("les provinces et les
        // territoires").
        if (french.find(" et ") != std::string::npos) {
            EXPECT_NE(french.find(" et les "), std::string::npos) << edition << ": " << french;
        }
        w.menus.gameTranslations->ChangeLanguage("Italian");
        const std::string italian = w.TextOf("m3_SelectRegions");
        // The Italian article depends on the noun that follows, so one match among the four forms
        // is enough. The space that ends each form keeps "i" from matching the start of "il" or of
        // a noun without an article.
        bool article = false;
        for (const char* a : {"Scegli i ", "Scegli gli ", "Scegli le ", "Scegli il "})
            article = article || italian.rfind(a, 0) == 0;
        EXPECT_TRUE(article) << edition << ": " << italian;
        // A title that joins two nouns needs an article after the joining word as well; a title
        // with a single noun skips this check.
        if (italian.find(" e ") != std::string::npos) {
            bool second = false;
            for (const char* a : {" e i ", " e gli ", " e le ", " e il "})
                second = second || italian.find(a) != std::string::npos;
            EXPECT_TRUE(second) << edition << ": " << italian;
        }
    }
}

// The package a provenance line names: the Debian package where it came through one,
// else its first word ("region-flags 1.1.0").
std::string PackageOf(const std::string& line) {
    // "Debian " is 7 characters long, so the rest starts at the package's name: "flags (Debian
    // foo-data 1.2)" gives "foo-data".
    const auto debian = line.find("Debian ");
    const std::string rest = debian == std::string::npos ? line : line.substr(debian + 7);
    // The name ends at the first space, comma or closing bracket. With none of them find_first_of
    // returns npos and the whole rest is the name.
    return rest.substr(0, rest.find_first_of(" ,)"));
}

// The check runs both ways: each package in the provenance file must appear in some shown credit,
// and each shown credit must then read correctly in every language of the edition.
TEST(ShippedTexts, DataSourcesAreCreditedInThePlayersLanguage) {
    for (const char* edition : {"europe", "canada", "usa"}) {
        MenuPartsWorld w(edition, 0.5f);
        const Edition& e = *w.content;
        // Taken once by reference, while the caption and licence texts behind it are read again
        // after each language switch.
        const auto& shown = w.menus.shownSources;
        ASSERT_GE(shown.size(), 7u) << edition << ": the edition's four and the program's three";
        // Nothing the edition's data came from goes uncredited.
        std::ifstream in(std::string(GEOQUIZ_EDITIONS) + "/" + edition + "/PROVENANCE.json");
        // If the file cannot be opened, the stream yields nothing and parse throws, so a missing
        // provenance file fails the test instead of passing with no packages.
        const auto provenance = nlohmann::json::parse(in);
        for (const auto& [key, line] : provenance.at("packages").items()) {
            const std::string package = PackageOf(line.get<std::string>());
            bool credited = false;
            for (const auto& s : shown)
                credited = credited || s.credit.source.find(package) != std::string::npos;
            EXPECT_TRUE(credited) << edition << ": " << package << " (" << key << ")";
        }
        // Holds "caption|licence line" for each source, in the order shown. The English pass fills
        // it and the other languages read it by the same index, so English has to come first in
        // the edition's languages.
        std::vector<std::string> english;
        for (const std::string& language : e.languages) {
            const int i = IndexOf(e, language);
            w.menus.gameTranslations->ChangeLanguage(language);
            for (std::size_t k = 0; k < shown.size(); ++k) {
                const auto& s = shown[k];
                const std::string where =
                    std::string(edition) + " " + language + " " + s.credit.source;
                ASSERT_NE(s.caption, nullptr) << where;
                // Checked before the at() below, so an absent key is reported with its source and
                // language instead of as a bare exception.
                ASSERT_TRUE(e.gameStrings.count(s.credit.what)) << where << ": " << s.credit.what;
                EXPECT_EQ(s.caption->text, e.gameStrings.at(s.credit.what).at(i)) << where;
                EXPECT_FALSE(s.caption->text.empty()) << where;
                EXPECT_TRUE(s.caption->node->ActiveSelf()) << where;
                // The licences' own names and whose they are stand in every language.
                const std::string line = s.licence->text;
                for (const auto& l : s.credit.licences) {
                    for (const std::string& fact : {l.name, l.of})
                        EXPECT_NE(line.find(fact), std::string::npos) << where << ": " << fact;
                    // Only a licence with a words key has a phrase to translate; the others
                    // consist of names that stay as they are.
                    if (!l.words.empty()) {
                        ASSERT_TRUE(e.gameStrings.count(l.words)) << where << ": " << l.words;
                        EXPECT_NE(line.find(e.gameStrings.at(l.words).at(i)), std::string::npos)
                            << where << ": " << line;
                    }
                    // Regions are named in the player's language, not by their codes.
                    for (const std::string& code : l.regions) {
                        ASSERT_TRUE(e.regionsDict.count(code)) << where << ": " << code;
                        EXPECT_NE(line.find(e.regionsDict.at(code)->regionNames.at(i)),
                                  std::string::npos)
                            << where << ": " << line;
                    }
                }
                if (language == "English") {
                    english.push_back(s.caption->text + "|" + line);
                } else {
                    // The stored pair is split at its first '|', so a caption must not contain
                    // that character, though a licence line may.
                    EXPECT_NE(s.caption->text, english[k].substr(0, english[k].find('|')))
                        << where << ": the caption is left in English";
                    // A line made only of names may rightly be the same in two languages, so it
                    // has to differ from English only if at least one licence brings words of its
                    // own.
                    bool words = false;
                    for (const auto& l : s.credit.licences)
                        words = words || !l.words.empty();
                    if (words) {
                        EXPECT_NE(line, english[k].substr(english[k].find('|') + 1))
                            << where << ": the licence line is left in English";
                    }
                }
            }
        }
    }
}

// A country part's code names its owner ("FO (Denmark)"): in the player's language, on its
// block of menu 3 and in its details panel, and anew when the language changes.
TEST(ShippedTexts, ACountryPartsCodeNamesItsOwnerInThePlayersLanguage) {
    MenuPartsWorld w("europe", 0.5f);
    // The dictionary key has no space before the bracket, while the text on the block is expected
    // to have one: "FO(Denmark)" is shown as "FO (Danemark)" in French.
    const Region& faroe = *w.content->regionsDict.at("FO(Denmark)");
    engine::Node* block = w.menus.Blocks(faroe).button;
    ASSERT_NE(block, nullptr);
    const std::pair<const char*, const char*> cases[] = {
        {"French", "Danemark"}, {"German", "Dänemark"}, {"English", "Denmark"}};
    // English comes last, so the switch back from another language is covered too.
    for (auto [language, owner] : cases) {
        w.menus.gameTranslations->ChangeLanguage(language);
        const std::string shown = block->Child(0)->Child(0)->Get<engine::Text>()->text;
        EXPECT_NE(shown.find(std::string("(") + owner + ")"), std::string::npos)
            << language << ": " << shown;
        // Only the owner is translated; the code itself must still open the text.
        EXPECT_EQ(shown.rfind("FO ", 0), 0u) << language << ": " << shown;
        // The panel is filled again for each language by pressing the block's info button, and
        // only then read.
        w.menus.MoreInfoButton(block->Child(0));
        const std::string panel = w.TextOf("m3_AminoAcidInfo_2LetterCode");
        EXPECT_NE(panel.find(std::string("(") + owner + ")"), std::string::npos)
            << language << ": " << panel;
    }
}

// No text of the strings table is left in English: an entry equal to the English one is
// the same word in that language, listed here.
TEST(ShippedTexts, NoTextIsLeftInEnglishUnlessTheLanguageSaysItSo) {
    MenuPartsWorld w("europe", 0.5f);
    const Edition& e = *w.content;
    // Exceptions are pairs of key and language, so a word allowed in French is still reported if
    // German repeats the English text.
    const std::set<std::pair<std::string, std::string>> same = {
        {"recordsNoticeOk", "French"},
        {"recordsNoticeOk", "German"},
        {"recordsNoticeOk", "Portuguese"},
        {"recordsNoticeOk", "Italian"},
        {"questions", "French"},
        {"countQuestion", "French"},
        {"countQuestions", "French"},
        {"abbreviations", "French"},
        {"abbreviation", "French"},
        {"name", "German"},
        {"capital", "Spanish"},
        {"capital", "Portuguese"},
        {"level", "German"},
        {"level1", "German"},
        {"level2", "German"},
        {"level3", "German"},
        {"level4", "German"},
        {"level5", "German"},
        {"standard", "French"},
        {"standard", "German"},
        {"standard", "Italian"},
        {"multipleChoice", "German"},
        {"canton", "French"},
        {"province", "French"},
    };
    // Everything below compares with texts[0], which is the English text only if English is the
    // first language.
    ASSERT_EQ(e.languages.at(0), "English");
    int checked = 0;
    for (const auto& [key, texts] : e.gameStrings) {
        // The same index is used for the texts and the language names, so the two lists must be
        // equally long before the loop runs.
        ASSERT_EQ(texts.size(), e.languages.size()) << key;
        for (std::size_t i = 1; i < texts.size(); ++i) {
            EXPECT_FALSE(texts[i].empty()) << key << " " << e.languages[i];
            if (texts[i] == texts[0]) {
                EXPECT_TRUE(same.count({key, e.languages[i]}))
                    << key << " is left in English in " << e.languages[i] << ": " << texts[i];
            }
            ++checked;
        }
    }
    // Guards against a table that loaded almost empty and so had nothing to fail. Each key adds
    // one check per language other than English: with six languages that is five, so passing takes
    // more than 120 keys.
    EXPECT_GT(checked, 600);
}

} // namespace
