// Portable services: usage-event lines, address checks, recorders, the shared
// generator, language names of locales.
#include "engine/StandardServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

using namespace engine;

// Writes two events through the sink and reads the file back as text, so the exact line format is
// fixed here, not just its meaning.
TEST(UsageEvents, FileSinkAppendsOneJsonLinePerEvent) {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/geoquiz-events-XXXXXX";
    std::filesystem::path dir = mkdtemp(tmpl);
    std::string file = (dir / "events.jsonl").string();
    {
        // The clock is passed in, which makes the time in the line predictable. The enclosing
        // block destroys the sink before the file is opened for reading.
        FileUsageEventSink sink(file, [] { return "2026-01-02T03:04:05Z"; });
        sink.Send("start", {{"mode", "Standard"}, {"type", "MC"}});
        sink.Send("end", {});
    }
    std::ifstream in(file);
    std::string first, second, third;
    std::getline(in, first);
    std::getline(in, second);
    // A failed third read shows that there are two lines and no more.
    EXPECT_FALSE(std::getline(in, third));
    EXPECT_EQ(first, R"({"event":"start","params":{"mode":"Standard","type":"MC"},)"
                     R"("time":"2026-01-02T03:04:05Z"})");
    // An event without parameters must still carry an empty object, not null, so readers can treat
    // "params" alike in each line.
    auto j = nlohmann::json::parse(second);
    EXPECT_EQ(j["event"], "end");
    EXPECT_TRUE(j["params"].is_object() && j["params"].empty());
    std::filesystem::remove_all(dir);
}

TEST(Urls, OnlyHttpAndHttpsWithAHostAreOpenable) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://example.org/deed", true},
        {"http://example.org", true},
        {"https://example.org/a?b=c;d&e=$(f)", true}, // shell characters are only text
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"HTTPS://example.org", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.org", false},
        {"https://example.org/\n", false},
        {"-https://example.org", false},
        {"", false},
    };
    // Open must give the same answer as IsOpenableUrl. The counts below are the table's 3 true and
    // 9 false rows, so a new row changes one of them.
    RecordingUrlOpener opener;
    for (const Case& c : cases) {
        EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
        EXPECT_EQ(opener.Open(c.url), c.ok) << c.url;
    }
    EXPECT_EQ(opener.opened.size(), 3u);
    EXPECT_EQ(opener.refused.size(), 9u);
}

TEST(Audio, RecordingPlayersShareOneList) {
    RecordingAudioDevice device;
    auto clip = std::make_shared<AudioClip>();
    clip->name = "correct";
    auto a = device.MakePlayer(clip);
    auto b = device.MakePlayer(nullptr);
    a->volume = 0.5f;
    a->Play();
    b->Play();
    a->Play();
    // Plays from both players land in one list in the order they were made; a player without a
    // clip is recorded as an empty name.
    EXPECT_EQ(device.ClipNames(), (std::vector<std::string>{"correct", "", "correct"}));
    EXPECT_FLOAT_EQ((*device.plays)[0].volume, 0.5f);
}

TEST(RecordLog, KeepsTheNewestEntriesAndNumbersEveryOne) {
    // Room for 3 and 7 pushes, 0 to 6: the log keeps 4, 5 and 6 and drops 4 entries. Numbers count
    // from 0 over everything pushed, so those still held run from Dropped() to Total() - 1, here 4
    // to 6.
    RecordLog<int> log(3);
    for (int i = 0; i < 7; ++i)
        log.push_back(i);
    EXPECT_EQ(std::vector<int>(log.begin(), log.end()), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log.Total(), 7u);
    EXPECT_EQ(log.Dropped(), 4u);
    EXPECT_EQ(log.front(), 4);
    EXPECT_EQ(log.back(), 6);
    EXPECT_EQ(log.Numbered(3), nullptr) << "dropped";
    ASSERT_NE(log.Numbered(4), nullptr);
    EXPECT_EQ(*log.Numbered(4), 4);
    EXPECT_EQ(*log.Numbered(6), 6);
    EXPECT_EQ(log.Numbered(7), nullptr) << "not recorded yet";
    log.clear();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(log.Dropped(), 0u);
    log.push_back(9);
    ASSERT_NE(log.Numbered(0), nullptr) << "numbering starts again after a clear";
    EXPECT_EQ(*log.Numbered(0), 9);
}

TEST(Random, RangeIsHalfOpenAndSeedable) {
    // Two generators with the same seed must stay in step for the whole loop.
    SharedRandom a(42), b(42);
    // Range(3, 7) can give 3, 4, 5 or 6. Both ends must turn up in the 2000 draws, and the fixed
    // seed keeps the outcome the same from run to run.
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        int v = a.Range(3, 7);
        EXPECT_EQ(v, b.Range(3, 7));
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        sawMin |= v == 3;
        sawMax |= v == 6;
    }
    EXPECT_TRUE(sawMin && sawMax);
    // An empty or reversed range returns its lower argument.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 2), 5);
}

TEST(Device, LanguageNamesOfLocales) {
    struct Case {
        const char* locale;
        const char* name;
    };
    // The language code before any "_", "." or "@" decides. "C", "POSIX", an empty locale and an
    // unknown code such as "xx" fall back to English.
    const Case cases[] = {
        {"de_DE.UTF-8", "German"},    {"fr_CA", "French"}, {"es_ES@euro", "Spanish"},
        {"pt_BR.utf8", "Portuguese"}, {"it", "Italian"},   {"en_GB.UTF-8", "English"},
        {"nl_NL.UTF-8", "Dutch"},     {"pl_PL", "Polish"}, {"C", "English"},
        {"POSIX", "English"},         {"", "English"},     {"xx_YY", "English"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageNameFromLocale(c.locale), c.name) << c.locale;
}
