// Pixel checks of real menus: the built game runs headless through the driver, walks
// to menus 9, 10, 7 and 2 of the default edition and takes an offscreen screenshot.
// The checks read the PNG: the sky is drawn, the title's rectangle holds drawn text,
// and the menu's main button shows its fill colour where its node is.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1080, kHeight = 1920; // the offscreen frame, one pixel per unit

struct Rgb {
    int r = 0, g = 0, b = 0;
};

int Distance(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

Rgb FromHex(const std::string& hex) { // "#RRGGBB" or "#RRGGBBAA"
    auto channel = [&](int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16); };
    return {channel(0), channel(1), channel(2)};
}

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    Rgb At(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

Image LoadPng(const std::string& path) {
    Image img;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &img.w, &img.h, &channels, 4);
    if (!data) return img;
    img.rgba.assign(data, data + static_cast<size_t>(img.w) * img.h * 4);
    stbi_image_free(data);
    return img;
}

// A node as the driver reports it (local values).
struct NodeLine {
    bool shown = false;
    double x = 0, y = 0, scale = 1, rot = 0, w = 0, h = 0;
    std::vector<double> color;
};

// "node NAME shown=1 x=0 y=-320 scale=1 rot=0 w=900 h=130 color=1,0.8,0.2,1 text=..."
bool ParseNodeLine(const std::string& line, std::string& name, NodeLine& out) {
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word != "node" || !(in >> name)) return false;
    while (in >> word) {
        auto eq = word.find('=');
        if (eq == std::string::npos) continue;
        std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        if (key == "text") break; // the text runs to the end of the line
        if (key == "color") {
            std::stringstream cs(value);
            std::string part;
            while (std::getline(cs, part, ','))
                out.color.push_back(std::stod(part));
            continue;
        }
        double v = std::stod(value);
        if (key == "shown") out.shown = v != 0;
        if (key == "x") out.x = v;
        if (key == "y") out.y = v;
        if (key == "scale") out.scale = v;
        if (key == "rot") out.rot = v;
        if (key == "w") out.w = v;
        if (key == "h") out.h = v;
    }
    return true;
}

// The screen design, for what the driver does not report: each node's parent and pivot.
struct Design {
    struct Entry {
        std::string parent;
        double px = 0.5, py = 0.5;
    };
    std::map<std::string, Entry> nodes;
    Rgb background;

    static Design Load(const std::string& path) {
        Design d;
        std::ifstream in(path);
        nlohmann::json doc = nlohmann::json::parse(in);
        d.background = FromHex(doc["colors"]["backgroundColor"].get<std::string>());
        d.Walk(doc["root"], "");
        return d;
    }
    void Walk(const nlohmann::json& n, const std::string& parent) {
        std::string name = n.value("name", "");
        if (!nodes.count(name)) { // the first node of a name in tree order, as the driver
            Entry e{parent};
            if (n.contains("pivot")) {
                e.px = n["pivot"][0].get<double>();
                e.py = n["pivot"][1].get<double>();
            }
            nodes[name] = e;
        }
        if (n.contains("children"))
            for (const auto& c : n["children"])
                Walk(c, name);
    }
    // The node and its parents, root first.
    std::vector<std::string> Chain(const std::string& name) const {
        std::vector<std::string> chain;
        for (std::string at = name; !at.empty(); at = nodes.at(at).parent)
            chain.insert(chain.begin(), at);
        return chain;
    }
};

// A rectangle in screenshot pixels (y down from the top edge).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int Area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

struct GameRun {
    int status = -1;
    std::string menu;
    std::map<std::string, NodeLine> nodes;
    Image shot;
};

std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// The spawned game needs no display and no sound device. (Under the sanitizers,
// tools/run-tests.sh turns leak detection off for "gl" tests; the game inherits that.)
void PrepareEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// Plays the route, then reports the menu and the named nodes and takes the screenshot.
GameRun PlayRoute(const std::string& tag, const std::string& route,
                  const std::vector<std::string>& nodes) {
    const std::string script = std::string(GEOQUIZ_TEST_OUT) + "/menu-" + tag + ".txt";
    const std::string png = std::string(GEOQUIZ_TEST_OUT) + "/menu-" + tag + ".png";
    std::remove(png.c_str());
    {
        std::ofstream out(script);
        out << route << "print menu\n";
        for (const auto& n : nodes)
            out << "print node " << n << "\n";
        out << "screenshot " << png << "\n";
    }
    GameRun run;
    std::string command = Quote(GEOQUIZ_GAME) + " --headless --seed 1 --script " + Quote(script) +
                          " 2>" + Quote(script + ".log");
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return run;
    std::string output;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get()))
        output.append(buffer.data(), n);
    run.status = pclose(pipe.release());
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::string name;
        NodeLine node;
        if (line.rfind("menu ", 0) == 0) run.menu = line.substr(5);
        if (ParseNodeLine(line, name, node)) run.nodes[name] = node;
    }
    run.shot = LoadPng(png);
    return run;
}

// The node's rectangle in pixels, composed from the local values of it and its parents.
PixelRect RectOf(const GameRun& run, const Design& design, const std::string& name) {
    double ox = 0, oy = 0, s = 1; // world position of the current pivot, world scale
    const NodeLine* last = nullptr;
    for (const auto& n : design.Chain(name)) {
        const NodeLine& line = run.nodes.at(n);
        EXPECT_EQ(line.rot, 0) << n << " is turned; the rectangle maths assumes upright nodes";
        ox += s * line.x;
        oy += s * line.y;
        s *= line.scale;
        last = &line;
    }
    const Design::Entry& e = design.nodes.at(name);
    double left = ox - s * e.px * last->w, bottom = oy - s * e.py * last->h;
    double right = left + s * last->w, top = bottom + s * last->h;
    auto px = [](double x) { return std::clamp(static_cast<int>(x + kWidth / 2.0), 0, kWidth); };
    auto py = [](double y) { return std::clamp(static_cast<int>(kHeight / 2.0 - y), 0, kHeight); };
    return {px(left), py(top), px(right), py(bottom)};
}

int CountPixels(const Image& img, PixelRect r, Rgb colour, int tolerance, bool matching) {
    int count = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            if ((Distance(img.At(x, y), colour) <= tolerance) == matching) ++count;
    return count;
}

struct MenuCase {
    std::string menu;
    std::string route; // driver lines from start-up to the menu
    std::string title;
    std::string button;
};

std::ostream& operator<<(std::ostream& os, const MenuCase& c) {
    return os << "menu " << c.menu;
}

const std::string kOpening = "wait 3\n"; // the opening restores pagers, fades buttons in

class MenuPixels : public ::testing::TestWithParam<MenuCase> {
protected:
    static void SetUpTestSuite() {
        PrepareEnvironment();
        design_ = new Design(Design::Load(GEOQUIZ_SCREEN_DESIGN));
    }
    static void TearDownTestSuite() {
        delete design_;
        design_ = nullptr;
    }
    static Design* design_;
};
Design* MenuPixels::design_ = nullptr;

TEST_P(MenuPixels, TitleAndMainButtonAreDrawnWhereTheirNodesAre) {
    const MenuCase& c = GetParam();
    std::vector<std::string> names = design_->Chain(c.title);
    for (const auto& n : design_->Chain(c.button))
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);

    GameRun run = PlayRoute(c.menu, c.route, names);
    ASSERT_EQ(run.status, 0) << "the game did not run the script; see menu-" << c.menu
                             << ".txt.log in the test's build folder";
    ASSERT_EQ(run.menu, c.menu) << "the route ended on another menu";
    ASSERT_EQ(run.shot.w, kWidth) << "no screenshot read";
    ASSERT_EQ(run.shot.h, kHeight);
    for (const auto& n : names)
        ASSERT_TRUE(run.nodes.count(n)) << "no answer for node " << n;
    ASSERT_TRUE(run.nodes[c.title].shown) << c.title << " is hidden";
    ASSERT_TRUE(run.nodes[c.button].shown) << c.button << " is hidden";

    // The bottom-left corner is empty sky on these menus: the background is drawn.
    const Rgb sky = run.shot.At(4, kHeight - 4);
    EXPECT_LE(Distance(sky, design_->background), 40)
        << "the corner is not the design's background colour";

    // The title: a fair share of its rectangle is text, not sky. The drifting map
    // silhouettes of the background differ from the sky by far less than the margin.
    const PixelRect title = RectOf(run, *design_, c.title);
    ASSERT_GT(title.Area(), 0);
    const int drawn = CountPixels(run.shot, title, sky, 60, false);
    EXPECT_GT(drawn, title.Area() / 30)
        << c.title << ": only " << drawn << " of " << title.Area() << " pixels differ from the sky";

    // The button: its own fill colour covers much of its rectangle, and shows around
    // its centre (between the letters of its label).
    const NodeLine& button = run.nodes[c.button];
    ASSERT_GE(button.color.size(), 3u) << c.button << " has no image";
    const Rgb fill{static_cast<int>(button.color[0] * 255 + 0.5),
                   static_cast<int>(button.color[1] * 255 + 0.5),
                   static_cast<int>(button.color[2] * 255 + 0.5)};
    ASSERT_GT(Distance(fill, sky), 60) << "the button's colour cannot be told from the sky";
    const PixelRect rect = RectOf(run, *design_, c.button);
    ASSERT_GT(rect.Area(), 0);
    const int filled = CountPixels(run.shot, rect, fill, 12, true);
    EXPECT_GT(filled, rect.Area() / 3)
        << c.button << ": " << filled << " of " << rect.Area() << " pixels in its colour";
    const int cx = (rect.x0 + rect.x1) / 2, cy = (rect.y0 + rect.y1) / 2;
    const PixelRect centre{cx - 30, cy - 30, cx + 30, cy + 30};
    EXPECT_GT(CountPixels(run.shot, centre, fill, 12, true), 0)
        << c.button << ": its colour is missing at its centre";
}

INSTANTIATE_TEST_SUITE_P(
    DefaultEdition, MenuPixels,
    ::testing::Values(
        MenuCase{"9", kOpening, "m9_Title_GameType", "m9_Continue_Button"},
        MenuCase{"10", kOpening + "page m9_Scroller_GameType 1\ntap m9_Continue_Button\nwait 2\n",
                 "m10_Questions_Text", "m10_Continue_Button"},
        MenuCase{"7", kOpening + "tap m9_Continue_Button\nwait 2\n", "m7_Title_Difficulty",
                 "m7_StartQuiz_Button"},
        MenuCase{"2",
                 kOpening + "page m9_Scroller_GameMode 1\npage m9_Scroller_GameType 1\n"
                            "tap m9_Continue_Button\nwait 2\n",
                 "m2_Title_Questions", "m2_Continue_Button"}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return "Menu" + info.param.menu; });

} // namespace
