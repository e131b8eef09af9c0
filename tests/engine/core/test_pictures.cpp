// Picture files: the header read at once, the pixels decoded on first use and kept in a
// byte-budgeted cache, a broken file failing once with its reason.
#include "engine/Picture.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::PictureCache;

const std::string kFixtures = "tests/fixtures/states/";

// Pictures written for one test into a temporary folder of its own.
class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("geoquiz-pictures-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Copy(const std::string& fixture, const std::string& as) {
        fs::copy_file(kFixtures + fixture, dir_ / as, fs::copy_options::overwrite_existing);
        return (dir_ / as).string();
    }
    std::string Write(const std::string& as, const std::string& bytes) {
        std::ofstream(dir_ / as, std::ios::binary) << bytes;
        return (dir_ / as).string();
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

TEST_F(PictureFiles, OpeningReadsTheSizeAndDecodesNothing) {
    std::string error;
    auto pic = engine::OpenPictureFile(kFixtures + "fx_flags_AA.png", "fx_flags_AA", &error);
    ASSERT_TRUE(pic) << error;
    EXPECT_EQ(pic->width, 4);
    EXPECT_EQ(pic->height, 3);
    EXPECT_TRUE(pic->rgba.empty());
    EXPECT_TRUE(pic->IsRaster());
    PictureCache cache;
    EXPECT_FALSE(cache.Holds(pic->file));
    auto pixels = cache.Get(*pic);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->size(), 4u * 3u * 4u);
    EXPECT_EQ(*pixels, engine::LoadPictureFile(pic->file, "x", &error)->rgba);
    EXPECT_EQ(cache.Get(*pic), pixels); // held: no second decode
    EXPECT_EQ(cache.Decodes(), 1);
}

TEST_F(PictureFiles, TheCacheKeepsToItsBudgetAndDecodesAgainWhenShownAgain) {
    std::vector<engine::PictureRef> pics;
    for (const char* name : {"a.png", "b.png", "c.png"})
        pics.push_back(engine::OpenPictureFile(Copy("fx_flags_AA.png", name), name, nullptr));
    const std::size_t one = 4 * 3 * 4;
    PictureCache cache(2 * one);
    auto first = cache.Get(*pics[0]);
    cache.Get(*pics[1]);
    cache.Get(*pics[0]); // a is now the most recently used
    cache.Get(*pics[2]);
    EXPECT_EQ(cache.Bytes(), 2 * one);
    EXPECT_TRUE(cache.Holds(pics[0]->file));
    EXPECT_FALSE(cache.Holds(pics[1]->file)); // the least recently used went
    EXPECT_TRUE(cache.Holds(pics[2]->file));
    EXPECT_EQ(cache.Decodes(), 3);
    auto again = cache.Get(*pics[1]);
    ASSERT_TRUE(again);
    EXPECT_EQ(cache.Decodes(), 4);
    EXPECT_EQ(*again, *first); // the same pixels (all three are copies of one file)
    EXPECT_LE(cache.Bytes(), cache.Budget());
    cache.SetBudget(0); // the newest stays: it is the one being shown
    EXPECT_EQ(cache.Bytes(), one);
    EXPECT_EQ(first->size(), one); // pixels handed out outlive their place in the cache
}

TEST_F(PictureFiles, DroppedPixelsStayWithTheirHoldersAndAreDecodedAgain) {
    auto pic = engine::OpenPictureFile(Copy("fx_flags_AA.png", "a.png"), "a", nullptr);
    ASSERT_TRUE(pic);
    PictureCache cache;
    auto held = cache.Get(*pic);
    ASSERT_TRUE(held);
    cache.Drop(pic->file);
    cache.Drop(pic->file); // twice, or a file never decoded: nothing happens
    cache.Drop("never.png");
    EXPECT_FALSE(cache.Holds(pic->file));
    EXPECT_EQ(cache.Bytes(), 0u);
    EXPECT_EQ(held->size(), 4u * 3u * 4u);
    auto again = cache.Get(*pic);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *held);
    EXPECT_EQ(cache.Decodes(), 2);
    EXPECT_EQ(cache.Bytes(), held->size());
}

TEST_F(PictureFiles, BrokenFilesFailWithTheirReasonAndOnlyOnce) {
    std::string good = Read(kFixtures + "fx_flags_AA.png");
    struct Case {
        const char* name;
        std::string bytes;
        bool opens; // the header is sound
        const char* reason;
    };
    std::string huge = good.substr(0, 16) + std::string("\x00\x00\x3e\x80\x00\x00\x00\x01", 8) +
                       good.substr(24, 9);
    const Case cases[] = {
        {"text.png", "not a picture", false, "Image not of any known type, or corrupt"},
        {"huge.png", huge, false, "the picture is 16000 x 1 pixels, more than 4096 on a side"},
        {"cut.png", good.substr(0, 33), true, "PNG not supported: unknown PNG chunk type"},
    };
    for (const Case& c : cases) {
        std::string path = Write(c.name, c.bytes), error;
        auto pic = engine::OpenPictureFile(path, c.name, &error);
        EXPECT_EQ(pic != nullptr, c.opens) << c.name;
        if (!pic) {
            EXPECT_EQ(error, c.reason) << c.name;
            continue;
        }
        PictureCache cache;
        error.clear();
        EXPECT_FALSE(cache.Get(*pic, &error));
        EXPECT_EQ(error, c.reason);
        EXPECT_FALSE(cache.Get(*pic));
        EXPECT_EQ(cache.Decodes(), 0);
        EXPECT_EQ(pic->AlphaAt(0.5f, 0.5f), 1.0f) << "no pixels: every point hits";
    }
}

TEST_F(PictureFiles, AFileThatChangedSizeIsNotTrusted) {
    std::string path = Copy("fx_flags_AA.png", "flag.png");
    auto pic = engine::OpenPictureFile(path, "flag", nullptr);
    ASSERT_TRUE(pic);
    fs::copy_file("assets/screen/ArrowSymbols.png", path, fs::copy_options::overwrite_existing);
    PictureCache cache;
    std::string error;
    EXPECT_FALSE(cache.Get(*pic, &error));
    EXPECT_NE(error.find(", it was 4 x 3"), std::string::npos) << error;
}

// Pictures decoded ahead on the cache's worker are the pixels decoding on use gives,
// held for the first Get, which decodes nothing more. Pictures with no file to decode,
// and every picture while decoding ahead is off, are left alone.
TEST_F(PictureFiles, PicturesDecodedAheadAreHeldForTheirFirstUse) {
    auto a = engine::OpenPictureFile(Copy("fx_flags_AA.png", "a.png"), "a", nullptr);
    auto b = engine::OpenPictureFile(Copy("fx_flags_AA.png", "b.png"), "b", nullptr);
    ASSERT_TRUE(a && b);
    auto inMemory = std::make_shared<engine::Picture>();
    inMemory->width = inMemory->height = 1;
    inMemory->rgba = {1, 2, 3, 4};
    PictureCache off;
    off.DecodeAhead({a});
    off.WaitForDecodesAhead();
    EXPECT_FALSE(off.Holds(a->file)) << "off unless switched on";
    PictureCache cache;
    cache.SetDecodeAhead(true);
    cache.DecodeAhead({a, inMemory, nullptr, b, a});
    cache.WaitForDecodesAhead();
    EXPECT_TRUE(cache.Holds(a->file));
    EXPECT_TRUE(cache.Holds(b->file));
    EXPECT_EQ(cache.Decodes(), 2);
    auto pixels = cache.Get(*a);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(*pixels, engine::LoadPictureFile(a->file, "x", nullptr)->rgba);
    EXPECT_EQ(cache.Decodes(), 2) << "the first use found them decoded";
    cache.DecodeAhead({a, b}); // held: nothing to do
    cache.WaitForDecodesAhead();
    EXPECT_EQ(cache.Decodes(), 2);
}

// A file that fails on the worker is reported as on use: the same reason, and the log
// line once, when the first Get asks for it (the worker itself logs nothing).
TEST_F(PictureFiles, APictureThatFailsAheadIsReportedOnItsFirstUse) {
    const std::string good = Read(kFixtures + "fx_flags_AA.png");
    auto cut = engine::OpenPictureFile(Write("cut.png", good.substr(0, 33)), "cut", nullptr);
    ASSERT_TRUE(cut);
    std::vector<std::string> logged;
    engine::SetLogSink([&](const std::string& line) { logged.push_back(line); });
    PictureCache cache;
    cache.SetDecodeAhead(true);
    cache.DecodeAhead({cut});
    cache.WaitForDecodesAhead();
    EXPECT_TRUE(logged.empty());
    std::string error;
    EXPECT_FALSE(cache.Get(*cut, &error));
    EXPECT_EQ(error, "PNG not supported: unknown PNG chunk type");
    EXPECT_FALSE(cache.Get(*cut));
    engine::SetLogSink({});
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "picture: cannot decode " + cut->file + ": " + error);
    EXPECT_EQ(cache.Decodes(), 0);
}

// Decoding ahead keeps to the budget: what would take the queue past three quarters of
// it is left for decoding on use.
TEST_F(PictureFiles, DecodingAheadKeepsToTheBudget) {
    std::vector<engine::PictureRef> pics;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        pics.push_back(engine::OpenPictureFile(Copy("fx_flags_AA.png", name), name, nullptr));
    const std::size_t one = 4 * 3 * 4;
    PictureCache cache(4 * one);
    cache.SetDecodeAhead(true);
    cache.DecodeAhead(pics);
    cache.WaitForDecodesAhead();
    EXPECT_EQ(cache.Decodes(), 3);
    EXPECT_TRUE(cache.Holds(pics[2]->file));
    EXPECT_FALSE(cache.Holds(pics[3]->file));
    EXPECT_LE(cache.Bytes(), cache.Budget());
}

// Made ahead, a file's pixels go through the maker on the worker and are held under
// their variant until taken, once. A file decoded only for them is let go again; one
// that was held stays held and is not decoded again.
TEST_F(PictureFiles, PixelsMadeAheadAreHeldUntilTakenOnce) {
    auto a = engine::OpenPictureFile(Copy("fx_flags_AA.png", "a.png"), "a", nullptr);
    auto b = engine::OpenPictureFile(Copy("fx_flags_AA.png", "b.png"), "b", nullptr);
    ASSERT_TRUE(a && b);
    const std::vector<std::uint8_t> own = engine::LoadPictureFile(a->file, "x", nullptr)->rgba;
    // The first pixel's red, twice: what a maker makes of the decoded pixels.
    auto firstRed = [](const std::vector<std::uint8_t>& px) {
        return std::make_shared<const std::vector<std::uint8_t>>(2, px.at(0));
    };
    PictureCache off;
    off.MakeAhead({{a, 7, 2, firstRed}});
    off.WaitForDecodesAhead();
    EXPECT_FALSE(off.TakeMade(a->file, 7)) << "off unless switched on";
    PictureCache cache;
    cache.SetDecodeAhead(true);
    ASSERT_TRUE(cache.Get(*b));
    cache.MakeAhead({{a, 7, 2, firstRed}, {b, 3, 2, firstRed}, {a, 7, 2, firstRed}});
    cache.WaitForDecodesAhead();
    EXPECT_EQ(cache.Decodes(), 2) << "a once, b held already";
    EXPECT_FALSE(cache.Holds(a->file)) << "decoded only to be made";
    EXPECT_TRUE(cache.Holds(b->file)) << "held before, held after";
    EXPECT_EQ(cache.Bytes(), own.size() + 2 + 2);
    EXPECT_FALSE(cache.TakeMade(a->file, 3)) << "another variant";
    engine::PixelsRef made = cache.TakeMade(a->file, 7);
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, std::vector<std::uint8_t>(2, own[0]));
    EXPECT_FALSE(cache.TakeMade(a->file, 7)) << "taken";
    EXPECT_TRUE(cache.TakeMade(b->file, 3));
    EXPECT_EQ(cache.Bytes(), own.size());
}

// Made pixels nobody wants any longer go, whether they were held, queued or being made
// when dropped: none is left behind in the cache.
TEST_F(PictureFiles, MadePixelsDroppedAreNotHeldWhereverTheyWere) {
    auto a = engine::OpenPictureFile(Copy("fx_flags_AA.png", "a.png"), "a", nullptr);
    auto b = engine::OpenPictureFile(Copy("fx_flags_AA.png", "b.png"), "b", nullptr);
    auto c = engine::OpenPictureFile(Copy("fx_flags_AA.png", "c.png"), "c", nullptr);
    ASSERT_TRUE(a && b && c);
    auto two = [](const std::vector<std::uint8_t>&) {
        return std::make_shared<const std::vector<std::uint8_t>>(2, 5);
    };
    PictureCache cache;
    cache.SetDecodeAhead(true);
    cache.MakeAhead({{a, 1, 2, two}});
    cache.WaitForDecodesAhead();
    ASSERT_EQ(cache.MadeHeld(), 1);
    cache.DropMade(a->file, 2); // another variant: nothing
    EXPECT_EQ(cache.MadeHeld(), 1);
    cache.DropMade(a->file, 1);
    EXPECT_EQ(cache.MadeHeld(), 0) << "held";
    EXPECT_EQ(cache.Bytes(), 0u);
    // Dropped at once: still queued, or on the worker now, or made already.
    cache.MakeAhead({{b, 1, 2, two}, {c, 1, 2, two}});
    cache.DropMade(c->file, 1);
    cache.DropMade(b->file, 1);
    cache.WaitForDecodesAhead();
    EXPECT_EQ(cache.MadeHeld(), 0);
    EXPECT_FALSE(cache.TakeMade(b->file, 1));
    EXPECT_FALSE(cache.TakeMade(c->file, 1));
}

// A file that fails on the worker makes nothing, and its first use reports it as
// decoding on use does.
TEST_F(PictureFiles, NothingIsMadeOfAFileThatFailsAhead) {
    const std::string good = Read(kFixtures + "fx_flags_AA.png");
    auto cut = engine::OpenPictureFile(Write("cut.png", good.substr(0, 33)), "cut", nullptr);
    ASSERT_TRUE(cut);
    std::vector<std::string> logged;
    engine::SetLogSink([&](const std::string& line) { logged.push_back(line); });
    bool made = false;
    PictureCache cache;
    cache.SetDecodeAhead(true);
    cache.MakeAhead({{cut, 0, 4, [&](const std::vector<std::uint8_t>&) {
                          made = true;
                          return engine::PixelsRef();
                      }}});
    cache.WaitForDecodesAhead();
    EXPECT_FALSE(made);
    EXPECT_FALSE(cache.TakeMade(cut->file, 0));
    EXPECT_TRUE(logged.empty());
    std::string error;
    EXPECT_FALSE(cache.Get(*cut, &error));
    engine::SetLogSink({});
    EXPECT_EQ(error, "PNG not supported: unknown PNG chunk type");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "picture: cannot decode " + cut->file + ": " + error);
}

// Made pixels count in the budget: the queue takes what fits in three quarters of it,
// counting what each will make, and the cache stays within it.
TEST_F(PictureFiles, MakingAheadKeepsToTheBudget) {
    const std::size_t one = 4 * 3 * 4, made = 2 * one;
    PictureCache cache(4 * made);
    cache.SetDecodeAhead(true);
    std::vector<PictureCache::MadeAhead> jobs;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        jobs.push_back({engine::OpenPictureFile(Copy("fx_flags_AA.png", name), name, nullptr), 1,
                        made, [made](const std::vector<std::uint8_t>&) {
                            return std::make_shared<const std::vector<std::uint8_t>>(made, 9);
                        }});
    cache.MakeAhead(jobs);
    cache.WaitForDecodesAhead();
    EXPECT_EQ(cache.Decodes(), 3);
    EXPECT_EQ(cache.Bytes(), 3 * made);
    EXPECT_LE(cache.Bytes(), cache.Budget());
    EXPECT_TRUE(cache.TakeMade(jobs[2].picture->file, 1));
    EXPECT_FALSE(cache.TakeMade(jobs[3].picture->file, 1)) << "left for making on use";
}

} // namespace
