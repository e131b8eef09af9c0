// Every file the game reads from outside, broken in each of the ways files break: empty,
// cut short, far too long, of the wrong kind, with bytes that are not UTF-8. Each must
// end in one clear error that names the file, never a crash, a hang or silence.
#include "app/GameStart.h"
#include "app/Session.h"
#include "app/driver/Driver.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/Preferences.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/WindowGeometry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Reader {
    Game,    // read as the game starts: the edition's files, the screen design
    Credits, // read as the game starts, not needed to play: the data sources credited
    Picture, // a picture of the edition: its header at start, its pixels on first use
    Records, // the preference store
    Window,  // the window's remembered place
    Script,  // the headless driver's script
};

enum class Damage { Empty, Truncated, Huge, WrongType, NotUtf8 };

struct BadFile {
    const char* name;
    Reader reader;
    const char* path;      // under the scratch copy: edition/... or assets/...
    const char* wrongType; // the file's whole text, of the wrong kind for it
};

const BadFile kFiles[] = {
    {"GameData", Reader::Game, "edition/fx_GameData.csv", "{\"mapMinMaxScale\": [1, 3.8]}\n"},
    {"RegionNames", Reader::Game, "edition/fx_RegionNames.csv", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"},
    {"MapTemplate", Reader::Game, "edition/fx_Map.json", "[{\"root\": 5}]"},
    {"MapThumbnail", Reader::Game, "edition/fx_M9.json", "{\"root\": \"Map\"}"},
    {"SymbolSheet", Reader::Game, "edition/fx_Symbols.symbols.json",
     "{\"picture\": 12, \"columns\": \"two\", \"rows\": null}"},
    {"ScreenDesign", Reader::Game, "assets/screen/GameScreen.json", "{\"root\": [true, false]}"},
    {"ProgramStrings", Reader::Game, "assets/strings/GameStrings.csv", "key\n\"unclosed"},
    {"EditionCredits", Reader::Credits, "edition/CREDITS.json",
     "{\"what\": \"flags\", \"source\": \"region-flags 1.1.0\"}"},
    {"ProgramCredits", Reader::Credits, "assets/credits.json",
     "{\"source\": \"Barlow\", \"licence\": \"SIL Open Font License 1.1\"}"},
    {"Flag", Reader::Picture, "edition/fx_flags_AA.png", "{\"width\": 8, \"height\": 8}"},
    {"Records", Reader::Records, "records/preferences.json",
     "{\"version\": 1, \"values\": [\"int\", 5]}"},
    {"WindowPlace", Reader::Window, "records/window.json",
     "{\"x\": \"left\", \"y\": 0, \"width\": 480, \"height\": true}"},
    {"Script", Reader::Script, "script.txt", "tap 42 43 44\nwait forever\n"},
};

const Damage kDamages[] = {Damage::Empty, Damage::Truncated, Damage::Huge, Damage::WrongType,
                           Damage::NotUtf8};

const char* DamageName(Damage d) {
    switch (d) {
    case Damage::Empty:
        return "Empty";
    case Damage::Truncated:
        return "Truncated";
    case Damage::Huge:
        return "Huge";
    case Damage::WrongType:
        return "WrongType";
    case Damage::NotUtf8:
        return "NotUtf8";
    }
    return "";
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// What a good copy of each file holds before it is broken.
std::string GoodText(const BadFile& f) {
    switch (f.reader) {
    case Reader::Records:
        return "{\n \"version\": 1,\n \"values\": {\n  \"Language\": {\"string\": \"Fran\xc3\xa7"
               "ais\"},\n  \"HighScore\": {\"string\": \"5:2:61\"}\n }\n}\n";
    case Reader::Window:
        return "{\"x\": 10, \"y\": 20, \"width\": 480, \"height\": 800, \"fullscreen\": false}";
    case Reader::Script:
        return "wait 0.5\nframes 2\nwait 0.5\nframes 2\n";
    default:
        return {};
    }
}

struct Case {
    BadFile file;
    Damage damage;
};

class BadInput : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        root = fs::path(testing::TempDir()) /
               ("bad-input-" + std::to_string(::getpid()) + "-" + Name());
        fs::remove_all(root);
        fs::create_directories(root);
        const BadFile& f = GetParam().file;
        const std::string where = f.path;
        if (f.reader == Reader::Game || f.reader == Reader::Picture ||
            f.reader == Reader::Credits) {
            fs::copy(GEOQUIZ_ROOT "/tests/fixtures/states", root / "edition",
                     fs::copy_options::recursive);
            if (where == "edition/CREDITS.json")
                fs::copy(GEOQUIZ_ROOT "/editions/europe/CREDITS.json", root / where);
            if (where.rfind("assets/", 0) == 0)
                fs::copy(GEOQUIZ_ROOT "/assets", root / "assets", fs::copy_options::recursive);
        } else {
            WriteAll(root / where, GoodText(f));
        }
        file = root / where;
        Break(GetParam().damage);
    }
    void TearDown() override {
        engine::SetLogSink({});
        fs::remove_all(root);
    }
    std::string Name() const {
        return std::string(GetParam().file.name) + DamageName(GetParam().damage);
    }

    void Break(Damage d) {
        const std::string good = ReadAll(file);
        switch (d) {
        case Damage::Empty:
            WriteAll(file, "");
            break;
        case Damage::Truncated:
            WriteAll(file, good.substr(0, good.size() / 2));
            break;
        case Damage::Huge: {
            // Far past any real file: 200 MiB of zero bytes in its middle, left as a hole
            // so the disk does not pay for it.
            WriteAll(file, good.substr(0, good.size() / 2));
            const std::uintmax_t hole = std::uintmax_t{200} << 20;
            fs::resize_file(file, good.size() / 2 + hole);
            std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::ate);
            out << good.substr(good.size() / 2);
            break;
        }
        case Damage::WrongType:
            WriteAll(file, GetParam().file.wrongType);
            break;
        case Damage::NotUtf8: {
            // Bytes no UTF-8 text holds, in the middle of a line of the file.
            std::string text = good;
            std::size_t at = text.find('\n', text.size() / 3);
            at = at == std::string::npos ? text.size() / 2 : at - 1;
            text.insert(at, "\xff\xfe\xc3");
            WriteAll(file, text);
            break;
        }
        }
    }

    fs::path root, file;
};

// The file's name as the game spells it in its messages.
// The message also stays readable: the bytes put into a file (0xff 0xfe 0xc3), which no
// UTF-8 text holds, are not copied into it.
::testing::AssertionResult NamesTheFile(const std::string& message, const fs::path& file) {
    if (message.find_first_of("\xff\xfe") != std::string::npos)
        return ::testing::AssertionFailure()
               << "the message quotes bytes that are not UTF-8: \"" << message << "\"";
    if (message.find(file.filename().string()) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the message does not name " << file.filename() << ": \"" << message << "\"";
}

TEST_P(BadInput, EndsInOneClearErrorNamingTheFile) {
    const BadFile& f = GetParam().file;
    std::vector<std::string> logged;
    engine::SetLogSink([&](const std::string& line) { logged.push_back(line); });
    auto loggedText = [&] {
        std::string all;
        for (const std::string& l : logged)
            all += l + "\n";
        return all;
    };
    switch (f.reader) {
    case Reader::Game:
    case Reader::Credits:
    case Reader::Picture: {
        platform::HeadlessPlatform headless;
        engine::Node canvas("canvas");
        const fs::path assets =
            fs::exists(root / "assets") ? root / "assets" : fs::path(GEOQUIZ_ROOT "/assets");
        app::GamePaths paths{assets.string(), (root / "edition").string(),
                             (assets / "strings/GameStrings.csv").string()};
        std::string error;
        auto game = app::StartGame(headless.Services(), canvas, paths, error);
        if (!game) {
            EXPECT_TRUE(NamesTheFile(error, file));
            EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
            break;
        }
        // The credits are not needed to play: the game starts without them, and says so.
        if (f.reader == Reader::Credits) {
            EXPECT_TRUE(NamesTheFile(loggedText(), file));
            break;
        }
        // Only a picture may wait until it is shown: its pixels are decoded then.
        ASSERT_EQ(f.reader, Reader::Picture) << "the game started from a broken " << f.path;
        std::string why;
        auto pic = engine::OpenPictureFile(file.string(), "fx_flags_AA", &why);
        ASSERT_TRUE(pic) << why;
        EXPECT_FALSE(engine::PictureCache::Shared().Get(*pic, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_TRUE(NamesTheFile(loggedText(), file));
        break;
    }
    case Reader::Records: {
        // Set aside, or left untouched; the game goes on either way and the log says why.
        engine::FilePreferenceStore store(file.string());
        EXPECT_NE(store.Health().start, engine::RecordsHealth::Start::Read);
        EXPECT_TRUE(NamesTheFile(loggedText(), file));
        // Not read whole: no store is that long.
        if (GetParam().damage == Damage::Huge) {
            EXPECT_NE(loggedText().find("is damaged (more than 67108864 bytes long)"),
                      std::string::npos)
                << loggedText();
        }
        break;
    }
    case Reader::Window: {
        std::string error;
        EXPECT_FALSE(sdlplat::ReadSavedWindow(file.string(), &error));
        EXPECT_TRUE(NamesTheFile(error, file));
        break;
    }
    case Reader::Script: {
        app::SessionConfig config;
        app::Session session(config);
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out, err;
        driver::Driver d(session, nullptr, out, {});
        const int status = d.RunScript(in, err);
        // An empty script, or one cut at a line's end, is a script that does less.
        const bool mayPass =
            GetParam().damage == Damage::Empty || GetParam().damage == Damage::Truncated;
        if (!mayPass) {
            EXPECT_NE(status, 0);
        }
        if (status != 0) {
            EXPECT_EQ(err.str().rfind("line ", 0), 0u) << err.str();
        }
        // Refused at the limit, not read and echoed whole.
        if (GetParam().damage == Damage::Huge) {
            EXPECT_EQ(err.str(), "line 3: longer than 65536 bytes; no script line is that long\n");
        }
        break;
    }
    }
}

// A store file from a later version of the game is whole, only not readable here: it
// stays as it is, for that version, and this run saves nothing over it.
TEST(BadInputRecords, AFileOfANewerVersionIsLeftUntouched) {
    const fs::path dir =
        fs::path(testing::TempDir()) / ("bad-input-newer-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "preferences.json";
    const std::string newer =
        "{\"version\": 2, \"values\": {\"Language\": {\"text\": \"German\"}}, \"profiles\": []}";
    WriteAll(file, newer);
    std::vector<std::string> logged;
    engine::SetLogSink([&](const std::string& line) { logged.push_back(line); });
    {
        engine::FilePreferenceStore store(file.string());
        EXPECT_EQ(store.Health().start, engine::RecordsHealth::Start::NotRead);
        EXPECT_FALSE(store.Writable());
        EXPECT_FALSE(store.HasKey("Language"));
        store.SetString("Language", "French");
        EXPECT_FALSE(store.Sync());
    }
    engine::SetLogSink({});
    EXPECT_EQ(ReadAll(file), newer);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u) << "nothing is set aside or left beside it";
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("preferences.json was written by a newer version of the game "
                             "(version 2)"),
              std::string::npos)
        << logged[0];
    fs::remove_all(dir);
}

std::vector<Case> AllCases() {
    std::vector<Case> out;
    for (const BadFile& f : kFiles)
        for (Damage d : kDamages)
            out.push_back({f, d});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    return std::string(info.param.file.name) + DamageName(info.param.damage);
});

} // namespace
