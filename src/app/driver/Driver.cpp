// The driver's commands: frames and waits, taps and gestures through the host's input
// path, pager swipes, and the print forms. Sections: lookup, script loop, input
// commands, pagers, prints.
#include "app/driver/Driver.h"

#include "app/driver/TextFormat.h"
#include "engine/Components.h"
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <istream>
#include <optional>
#include <ostream>

namespace driver {

// ---- lookup -------------------------------------------------------------------------

engine::Node* FindShown(engine::Node* root, const std::string& name) {
    if (!root || !root->ActiveSelf()) return nullptr;
    if (root->name == name) return root;
    for (int i = 0; i < root->ChildCount(); ++i)
        if (engine::Node* hit = FindShown(root->Child(i), name)) return hit;
    return nullptr;
}

namespace {

// The first node in tree order below `root` (itself included) that is called
// parts[k] and holds the rest of the path below it.
engine::Node* FindPathFrom(engine::Node* root, const std::vector<std::string>& parts, size_t k,
                           bool shownOnly) {
    if (!root || (shownOnly && !root->ActiveSelf())) return nullptr;
    if (root->name == parts[k]) {
        if (k + 1 == parts.size()) return root;
        for (int i = 0; i < root->ChildCount(); ++i)
            if (engine::Node* hit = FindPathFrom(root->Child(i), parts, k + 1, shownOnly))
                return hit;
    }
    for (int i = 0; i < root->ChildCount(); ++i)
        if (engine::Node* hit = FindPathFrom(root->Child(i), parts, k, shownOnly)) return hit;
    return nullptr;
}

} // namespace

engine::Node* FindNamed(engine::Node* root, const std::string& name, bool shownOnly) {
    if (!root) return nullptr;
    // A node whose own name holds "/" is found by that name first.
    if (engine::Node* exact = shownOnly ? FindShown(root, name) : root->Find(name)) return exact;
    if (name.find('/') == std::string::npos) return nullptr;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t slash = name.find('/', start);
        parts.push_back(name.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    for (const std::string& p : parts)
        if (p.empty()) return nullptr;
    return FindPathFrom(root, parts, 0, shownOnly);
}

namespace {

// The inside stretches of a filled shape along the line y = const, by the even-odd
// rule: sorted crossings, taken in pairs.
bool WidestSpan(const engine::VectorShape& shape, float y, float& midX, float& width) {
    std::vector<float> xs;
    for (const auto& ring : shape.rings) {
        for (size_t i = 0, n = ring.size(); i < n; ++i) {
            engine::Vec2 a = ring[i], b = ring[(i + 1) % n];
            if ((a.y <= y) == (b.y <= y)) continue;
            xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
    }
    std::sort(xs.begin(), xs.end());
    width = 0;
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        if (xs[i + 1] - xs[i] > width) {
            width = xs[i + 1] - xs[i];
            midX = (xs[i] + xs[i + 1]) / 2;
        }
    }
    return width > 0;
}

} // namespace

engine::Vec2 TapPoint(const engine::Node& node) {
    engine::Vec2 centre = node.WorldCenter();
    auto* image = node.Get<engine::Image>();
    if (!image || !image->picture || !image->picture->IsVector() || image->alphaHitMinimum <= 0)
        return centre;
    const engine::VectorShape& shape = *image->picture->shape;
    const engine::Rect b = shape.bounds;
    engine::Rect r = node.LocalRect();
    if (shape.kind != engine::VectorShape::Kind::Fill || b.w <= 0 || b.h <= 0 || r.w <= 0 ||
        r.h <= 0)
        return centre;
    if (image->preserveAspect) {
        // Drawn fitted inside the rectangle, as the hit test sees it.
        float k = std::min(r.w / b.w, r.h / b.h);
        r = {r.x + (r.w - b.w * k) / 2, r.y + (r.h - b.h * k) / 2, b.w * k, b.h * k};
    }
    auto toWorld = [&](engine::Vec2 s) {
        engine::Vec2 local{r.x + (s.x - b.x) / b.w * r.w, r.y + (s.y - b.y) / b.h * r.h};
        return node.LocalToWorldPoint(local);
    };
    engine::Vec2 mid{b.x + b.w / 2, b.y + b.h / 2};
    if (shape.Contains(mid)) return toWorld(mid);
    // Lines from the middle outwards; the widest stretch of the first that crosses the
    // shape keeps the tap well away from the border.
    for (int step = 0; step <= 32; ++step) {
        float offset = (step % 2 ? 1.0f : -1.0f) * static_cast<float>((step + 1) / 2) / 34.0f;
        float y = mid.y + offset * b.h;
        float x = 0, width = 0;
        if (WidestSpan(shape, y, x, width)) return toWorld({x, y});
    }
    return centre;
}

namespace {

bool IsInside(const engine::Node* node, const engine::Node* ancestor) {
    for (const engine::Node* n = node; n; n = n->Parent())
        if (n == ancestor) return true;
    return false;
}

// A press reaches `target` when it went to the target or to a node inside it, and the
// nearest button at or above the node hit, if any, takes clicks: a press on a graphic
// inside a disabled button clicks nothing.
bool Reaches(const engine::Node* hit, const engine::Node* target) {
    if (!hit || !IsInside(hit, target)) return false;
    for (const engine::Node* n = hit; n; n = n->Parent())
        if (auto* button = n->Get<engine::Button>()) return button->interactable;
    return true;
}

std::string NoNode(const std::string& name) {
    return "no node called \"" + name + "\"";
}

// Long enough for any snap animation; a pager still moving after this is stuck.
constexpr double kSettleSeconds = 10;
constexpr int kSwipeFrames = 12;
constexpr float kSwipeShare = 0.6f; // of the pager's width

} // namespace

Driver::Driver(DriverHost& host, GameHooks* hooks, std::ostream& out, DriverOptions options)
    : host_(host), hooks_(hooks), out_(out), options_(options) {}

// ---- script loop --------------------------------------------------------------------

Outcome Driver::RunLine(std::string_view line) {
    ParsedLine parsed = ParseLine(line);
    Outcome outcome;
    if (!parsed.error.empty()) {
        outcome = Outcome::Error(parsed.error);
    } else if (parsed.hasCommand) {
        try {
            outcome = Execute(parsed.command);
        } catch (const std::exception& e) {
            outcome = Outcome::Error(std::string("the program failed: ") + e.what());
        }
    }
    out_.flush();
    return outcome;
}

namespace {

// std::getline up to `max` bytes: false at the end of the script; `tooLong` when the
// line goes on past `max` (what follows is left unread).
bool ReadScriptLine(std::istream& in, std::string& line, std::size_t max, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buf = in.rdbuf();
    if (!buf) return false;
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return !line.empty();
        }
        if (c == '\n') return true;
        if (line.size() == max) return (tooLong = true);
        line.push_back(static_cast<char>(c));
    }
}

} // namespace

int Driver::RunScript(std::istream& script, std::ostream& err) {
    std::string line;
    int number = 0;
    bool tooLong = false;
    while (script.good() && ReadScriptLine(script, line, kMaxScriptLine, tooLong)) {
        ++number;
        if (tooLong) {
            err << "line " << number << ": longer than " << kMaxScriptLine
                << " bytes; no script line is that long\n";
            return 2;
        }
        // Editors that save "UTF-8 with BOM" put a byte-order mark before line 1.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        Outcome outcome = RunLine(line);
        if (outcome.kind == Outcome::Kind::Error) {
            // Words of the script may hold any byte; the error stays one clean line.
            err << "line " << number << ": " << OneLine(outcome.reason) << "\n";
            return 2;
        }
        if (outcome.kind == Outcome::Kind::Quit) return 0;
    }
    if (script.bad()) {
        err << "line " << number + 1 << ": cannot read the script\n";
        return 2;
    }
    return 0;
}

void Driver::Frame() {
    host_.RunFrame(options_.dt);
    ++frames_;
    seconds_ += options_.dt;
}

void Driver::Frames(long n) {
    for (long i = 0; i < n; ++i)
        Frame();
}

Outcome Driver::Execute(const Command& c) {
    switch (c.kind) {
    case CommandKind::Frames:
        Frames(c.count);
        return {};
    case CommandKind::Wait: {
        // Enough whole frames to cover the time; the small relative slack keeps 0.5 s at
        // 1/60 s from becoming 31 frames through the rounding of a float frame time. The
        // count is checked as a double: a huge wait must not reach the integer conversion.
        double exact = c.numbers[0] / options_.dt;
        double frames = std::max(0.0, std::ceil(exact - 1e-6 * std::max(1.0, exact)));
        if (!(frames <= kMaxFramesPerCommand))
            return Outcome::Error("wait " + FormatNumber(c.numbers[0]) +
                                  " is more frames than one command may run (at most " +
                                  std::to_string(kMaxFramesPerCommand) + " of " +
                                  FormatNumber(options_.dt) + " s)");
        Frames(static_cast<long>(frames));
        return {};
    }
    case CommandKind::Tap: {
        if (!host_.HasTouchInput()) return Outcome::Error(kNotAvailable);
        engine::Node* node = FindNamed(host_.Root(), c.name, true);
        if (!node) {
            if (!FindNamed(host_.Root(), c.name, false)) return Outcome::Error(NoNode(c.name));
            out_ << "missed " << c.name << "\n"; // only hidden nodes have that name
            return {};
        }
        return TapAt(node, c.name);
    }
    case CommandKind::TapRegion: {
        if (!host_.HasTouchInput() || !Supports(GameQuery::RegionOverlay))
            return Outcome::Error(kNotAvailable);
        engine::Node* overlay = hooks_->RegionOverlay(c.name);
        if (!overlay) return Outcome::Error("no region with the code \"" + c.name + "\"");
        // The map's touch rule picks the point: a greyed region has none and is not tapped.
        const std::optional<engine::Vec2> p = hooks_->RegionTapPoint(c.name);
        if (!overlay->ActiveInHierarchy() || !p) {
            out_ << "missed " << c.name << "\n";
            return {};
        }
        host_.TouchDown(0, *p);
        Frame();
        // Any region's button passes the tap to the map, which hands it to this region.
        const engine::Node* regions = overlay->Parent();
        const engine::Node* hit = host_.PressTarget();
        const bool reached = hit != regions && Reaches(hit, regions);
        host_.TouchUp(0, *p);
        Frame();
        if (!reached) out_ << "missed " << c.name << "\n";
        return {};
    }
    case CommandKind::TapAt: {
        if (!host_.HasTouchInput()) return Outcome::Error(kNotAvailable);
        const engine::Vec2 p{static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])};
        host_.TouchDown(0, p);
        Frame();
        host_.TouchUp(0, p);
        Frame();
        return {};
    }
    case CommandKind::Key: {
        if (!host_.HasTouchInput() || !Supports(GameQuery::Key))
            return Outcome::Error(kNotAvailable);
        // The press and the release land in the next frame; a second frame follows, as
        // after a tap.
        if (!hooks_->PressKey(c.name)) out_ << "missed " << c.name << "\n";
        Frame();
        Frame();
        return {};
    }
    case CommandKind::Drag:
        return Drag(c);
    case CommandKind::Pinch:
        return Pinch(c);
    case CommandKind::Page:
        return Page(c);
    case CommandKind::Print:
        return Print(c);
    case CommandKind::Screenshot: {
        std::string error;
        switch (host_.Screenshot(c.name, error)) {
        case ScreenshotResult::Written:
            return {};
        case ScreenshotResult::NotAvailable:
            return Outcome::Error(kNotAvailable);
        case ScreenshotResult::Failed:
            return Outcome::Error(error);
        }
        return {};
    }
    case CommandKind::Quit:
        return {Outcome::Kind::Quit, {}};
    }
    return {};
}

// ---- input commands -----------------------------------------------------------------

Outcome Driver::TapAt(engine::Node* target, const std::string& name) {
    engine::Vec2 p = TapPoint(*target);
    host_.TouchDown(0, p);
    Frame();
    bool reached = Reaches(host_.PressTarget(), target);
    host_.TouchUp(0, p);
    Frame();
    if (!reached) out_ << "missed " << name << "\n";
    return {};
}

Outcome Driver::Drag(const Command& c) {
    if (!host_.HasTouchInput()) return Outcome::Error(kNotAvailable);
    engine::Vec2 start{static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])};
    engine::Vec2 delta{static_cast<float>(c.numbers[2]), static_cast<float>(c.numbers[3])};
    host_.TouchDown(0, start);
    Frame();
    for (int i = 1; i <= c.count; ++i) {
        host_.TouchMove(0, start + delta * (static_cast<float>(i) / static_cast<float>(c.count)));
        Frame();
    }
    host_.TouchUp(0, start + delta);
    Frame();
    return {};
}

Outcome Driver::Pinch(const Command& c) {
    if (!host_.HasTouchInput()) return Outcome::Error(kNotAvailable);
    engine::Vec2 centre{static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])};
    auto fingers = [&](double distance, engine::Vec2& a, engine::Vec2& b) {
        float half = static_cast<float>(distance / 2);
        a = centre - engine::Vec2{half, 0};
        b = centre + engine::Vec2{half, 0};
    };
    engine::Vec2 a, b;
    fingers(c.numbers[2], a, b);
    host_.TouchDown(0, a);
    host_.TouchDown(1, b);
    Frame();
    for (int i = 1; i <= c.count; ++i) {
        double t = static_cast<double>(i) / c.count;
        fingers(c.numbers[2] + (c.numbers[3] - c.numbers[2]) * t, a, b);
        host_.TouchMove(0, a);
        host_.TouchMove(1, b);
        Frame();
    }
    host_.TouchUp(0, a);
    host_.TouchUp(1, b);
    Frame();
    return {};
}

// ---- pagers -------------------------------------------------------------------------

Outcome Driver::Page(const Command& c) {
    if (!host_.HasTouchInput() || !host_.HasPagers()) return Outcome::Error(kNotAvailable);
    engine::Node* node = FindNamed(host_.Root(), c.name, true);
    if (!node) {
        if (!FindNamed(host_.Root(), c.name, false)) return Outcome::Error(NoNode(c.name));
        return Outcome::Error("the pager \"" + c.name + "\" is hidden");
    }
    auto state = host_.Pager(node);
    if (!state) return Outcome::Error("\"" + c.name + "\" is not a paged scroller");
    if (c.count >= state->pageCount)
        return Outcome::Error("the pager \"" + c.name + "\" has " +
                              std::to_string(state->pageCount) + " pages, numbered from 0");

    // Waits for the pager to come to rest; a hidden pager never does (its snap stops
    // with the menu that hid it), so hiding ends the wait with its own reason.
    auto settle = [&]() -> std::optional<Outcome> {
        double waited = 0;
        while (waited < kSettleSeconds) {
            if (!node->ActiveInHierarchy())
                return Outcome::Error("the pager \"" + c.name + "\" was hidden during the swipe");
            auto s = host_.Pager(node);
            if (!s || s->settled) return std::nullopt;
            Frame();
            waited += options_.dt;
        }
        return Outcome::Error("the pager \"" + c.name + "\" does not settle");
    };
    if (auto failed = settle()) return *failed;

    // One swipe turns at most a page or so; a few more tries than pages is plenty.
    for (int tries = 0; tries < state->pageCount + 2; ++tries) {
        auto now = host_.Pager(node);
        if (!now) break;
        if (now->page == c.count) return {};
        float width = node->WorldRect().w;
        float forward = c.count > now->page ? -1.0f : 1.0f; // the finger moves against the pages
        engine::Vec2 centre = node->WorldCenter();
        float half = width * kSwipeShare / 2;
        engine::Vec2 start = centre - engine::Vec2{forward * half, 0};
        Command swipe;
        swipe.kind = CommandKind::Drag;
        swipe.numbers = {start.x, start.y, forward * 2 * half, 0};
        swipe.count = kSwipeFrames;
        Drag(swipe);
        // A menu may hide its pager in answer to the swipe (a page that starts a
        // change of menu); that is the script's business to know.
        if (!node->ActiveInHierarchy())
            return Outcome::Error("the pager \"" + c.name + "\" was hidden during the swipe");
        if (auto failed = settle()) return *failed;
        auto after = host_.Pager(node);
        if (after && after->page == now->page)
            return Outcome::Error("the pager \"" + c.name + "\" does not turn from page " +
                                  std::to_string(now->page));
    }
    auto last = host_.Pager(node);
    return Outcome::Error("the pager \"" + c.name + "\" stopped at page " +
                          std::to_string(last ? last->page : -1) + ", not " +
                          std::to_string(c.count));
}

// ---- prints -------------------------------------------------------------------------

engine::Node* Driver::FindForPrint(const std::string& name) const {
    engine::Node* root = host_.Root();
    if (!root) return nullptr;
    if (engine::Node* shown = FindNamed(root, name, true)) return shown;
    return FindNamed(root, name, false);
}

Outcome Driver::Print(const Command& c) {
    switch (c.what) {
    case PrintWhat::Menu:
    case PrintWhat::Question:
    case PrintWhat::Options:
    case PrintWhat::Score:
    case PrintWhat::Quiz:
        return PrintGame(c);
    case PrintWhat::Textures: {
        std::optional<int> textures = host_.LiveTextures();
        if (!textures) return Outcome::Error(kNotAvailable);
        out_ << "textures " << *textures << "\n";
        return {};
    }
    case PrintWhat::Text: {
        engine::Node* node = FindForPrint(c.name);
        if (!node) return Outcome::Error(NoNode(c.name));
        auto* text = node->Get<engine::Text>();
        if (!text) return Outcome::Error("the node \"" + c.name + "\" has no text");
        out_ << "text " << c.name << " " << OneLine(text->text) << "\n";
        return {};
    }
    case PrintWhat::Visible: {
        engine::Node* node = FindForPrint(c.name);
        if (!node) return Outcome::Error(NoNode(c.name));
        out_ << "visible " << c.name << " " << (node->ActiveInHierarchy() ? "true" : "false")
             << "\n";
        return {};
    }
    case PrintWhat::Node: {
        engine::Node* node = FindForPrint(c.name);
        if (!node) return Outcome::Error(NoNode(c.name));
        auto* image = node->Get<engine::Image>();
        auto* text = node->Get<engine::Text>();
        out_ << "node " << c.name << " shown=" << (node->ActiveInHierarchy() ? 1 : 0)
             << " x=" << FormatNumber(node->localPosition.x)
             << " y=" << FormatNumber(node->localPosition.y)
             << " scale=" << FormatNumber(node->localScale.x)
             << " rot=" << FormatNumber(node->localRotation) << " w=" << FormatNumber(node->size.x)
             << " h=" << FormatNumber(node->size.y)
             << " color=" << (image ? FormatColor(image->color) : std::string()) << " text=\""
             << (text ? QuotedContent(text->text) : std::string()) << "\"\n";
        return {};
    }
    case PrintWhat::Region: {
        if (!Supports(GameQuery::RegionOverlay)) return Outcome::Error(kNotAvailable);
        engine::Node* overlay = hooks_->RegionOverlay(c.name);
        if (!overlay) return Outcome::Error("no region with the code \"" + c.name + "\"");
        // The shape is the overlay's last image (a marker's circle comes first).
        auto images = overlay->GetInChildren<engine::Image>(engine::Hidden::Include);
        const engine::Node* shape = images.empty() ? overlay : images.back()->node;
        const engine::Rect r = shape->WorldRect();
        const engine::Vec2 centre = r.Center();
        out_ << "region " << c.name << " x=" << FormatNumber(centre.x)
             << " y=" << FormatNumber(centre.y) << " w=" << FormatNumber(r.w)
             << " h=" << FormatNumber(r.h) << "\n";
        return {};
    }
    case PrintWhat::Pref: {
        engine::PreferenceStore* prefs = host_.Prefs();
        if (!prefs) return Outcome::Error(kNotAvailable);
        std::string value = prefs->Describe(c.name);
        out_ << "pref " << c.name << " " << (value.empty() ? "<absent>" : OneLine(value)) << "\n";
        return {};
    }
    case PrintWhat::Events: {
        auto events = host_.Events();
        if (!events) return Outcome::Error(kNotAvailable);
        if (auto dropped = host_.Dropped().events) out_ << "events dropped " << dropped << "\n";
        for (const engine::UsageEvent& e : *events) {
            out_ << "event " << e.name;
            for (const auto& [key, value] : e.parameters)
                out_ << " " << key << "=" << EventValue(value);
            out_ << "\n";
        }
        return {};
    }
    case PrintWhat::Sounds: {
        auto sounds = host_.Sounds();
        if (!sounds) return Outcome::Error(kNotAvailable);
        if (auto dropped = host_.Dropped().sounds) out_ << "sounds dropped " << dropped << "\n";
        for (const std::string& s : *sounds)
            out_ << "sound " << s << "\n";
        return {};
    }
    case PrintWhat::Frames: {
        auto counts = host_.Frames();
        if (!counts) return Outcome::Error(kNotAvailable);
        // Counted from the previous `print frames`, so a script reads one stretch.
        out_ << "frames drawn " << counts->drawn - framesSeen_.drawn << " of "
             << counts->run - framesSeen_.run << "\n";
        framesSeen_ = *counts;
        return {};
    }
    case PrintWhat::Urls: {
        auto urls = host_.Urls();
        if (!urls) return Outcome::Error(kNotAvailable);
        if (auto dropped = host_.Dropped().urls) out_ << "urls dropped " << dropped << "\n";
        for (const std::string& u : *urls)
            out_ << "url " << OneLine(u) << "\n";
        return {};
    }
    }
    return {};
}

Outcome Driver::PrintGame(const Command& c) {
    switch (c.what) {
    case PrintWhat::Menu:
        if (!Supports(GameQuery::Menu)) return Outcome::Error(kNotAvailable);
        out_ << "menu " << hooks_->CurrentMenu() << "\n";
        return {};
    case PrintWhat::Question: {
        if (!Supports(GameQuery::Question)) return Outcome::Error(kNotAvailable);
        std::string code = hooks_->CurrentQuestion();
        out_ << "question " << (code.empty() ? "none" : code) << "\n";
        return {};
    }
    case PrintWhat::Options: {
        if (!Supports(GameQuery::Options)) return Outcome::Error(kNotAvailable);
        out_ << "options";
        for (const std::string& o : hooks_->ShownOptions())
            out_ << " " << o;
        out_ << "\n";
        return {};
    }
    case PrintWhat::Score: {
        if (!Supports(GameQuery::Score)) return Outcome::Error(kNotAvailable);
        QuizScore s = hooks_->Score();
        out_ << "score " << s.correct << " " << s.incorrect << " " << FormatNumber(s.seconds)
             << "\n";
        return {};
    }
    case PrintWhat::Quiz: {
        if (!Supports(GameQuery::Quiz)) return Outcome::Error(kNotAvailable);
        QuizProgress q = hooks_->Quiz();
        out_ << "quiz question=" << q.question << " of=" << q.questions
             << " answers=" << (q.open ? "open" : "closed")
             << " selected=" << (q.selected.empty() ? "none" : OneLine(q.selected)) << "\n";
        return {};
    }
    default:
        return {};
    }
}

} // namespace driver
