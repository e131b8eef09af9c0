// The driver's commands against a host built in code: timing, taps that reach or miss,
// gestures, pagers, every print form, and the error lines and exit statuses.
#include "FakeHost.h"
#include "app/driver/Driver.h"
#include "app/driver/TextFormat.h"
#include "engine/Components.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using drivertest::FakeHost;

// Answers the driver's game queries with fixed values, or with fields that a test changes between
// two scripts. Supports gives one answer for every query, so a single flag turns them all off
// together.
struct Hooks : driver::GameHooks {
    bool supported = true;
    // Borrowed from the host's node tree, not owned, so the host has to outlive its use here.
    engine::Node* overlay = nullptr;
    bool Supports(driver::GameQuery) const override { return supported; }
    int CurrentMenu() const override { return 9; }
    std::string CurrentQuestion() const override { return question; }
    // The driver prints these slots as they stand, joined by spaces: "options FR - DE CH".
    std::vector<std::string> ShownOptions() const override { return {"FR", "-", "DE", "CH"}; }
    driver::QuizScore Score() const override { return {3, 1, 12.5}; }
    driver::QuizProgress Quiz() const override { return quiz; }
    engine::Node* RegionOverlay(const std::string& code) const override {
        // Null stands for an unknown code: tap-region XX then ends the script with an error line,
        // while a known region without a tap point is just reported as missed.
        return code == "FR" ? overlay : nullptr;
    }
    // The map's touch rule: FR's centre, unless FR is greyed.
    std::optional<engine::Vec2> RegionTapPoint(const std::string& code) const override {
        if (code != "FR" || !overlay || greyed) return std::nullopt;
        return overlay->WorldCenter();
    }
    bool greyed = false;
    std::string question = "FR";
    // Printed as "question=4 of=10 answers=open selected=FR"; the third value is the open or
    // closed one, and an empty last value prints as "none".
    driver::QuizProgress quiz{4, 10, true, "FR"};
};

// What one script left behind. The status stays -1 until the driver returns its own, which in
// these tests is 0 for a script that ran and 2 for one stopped by a bad line.
struct Run {
    int status = -1;
    std::string out, err;
};

// Runs a whole script through a new driver. Line numbers therefore start at 1 again on each call,
// while the host keeps its frames, clicks, log and page from earlier calls; tests that need a
// clean count make a second host. Without hooks the game queries are not available.
Run RunScript(FakeHost& host, const std::string& script, driver::GameHooks* hooks = nullptr,
              float dt = 1.0f / 60.0f) {
    std::ostringstream out, err;
    driver::Driver d(host, hooks, out, {dt});
    std::istringstream in(script);
    Run r;
    r.status = d.RunScript(in, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(Driver, FramesAndWaitsRunWholeFramesAndPrintNothing) {
    FakeHost host;
    auto r = RunScript(host, "frames 3\nwait 0.5\n# comment\n\nwait 0\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // Half a second at 60 frames a second is 30 frames. The comment, the blank line and the zero
    // wait add none.
    EXPECT_EQ(host.frames, 3 + 30);

    FakeHost slow;
    r = RunScript(slow, "wait 1\nwait 0.05\n", nullptr, 0.1f);
    EXPECT_EQ(slow.frames, 10 + 1); // part of a frame still takes a frame
    EXPECT_FLOAT_EQ(slow.lastDt, 0.1f);
}

TEST(Driver, TapPressesAndReleasesAtTheCentreOneFrameApart) {
    FakeHost host;
    auto r = RunScript(host, "tap PlayButton\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(host.clicks["PlayButton"], 1);
    // The order matters: a frame runs between press and release so that the host sees the finger
    // down, and another after the release so that the click is handled before the next command.
    EXPECT_EQ(host.log, (std::vector<std::string>{"down 0 0 560", "frame", "up 0 0 560", "frame"}));
}

// A miss is a line of output and no error: the status stays 0 and the script goes on, which the
// last tap shows by still reaching its button.
TEST(Driver, TapOnAHiddenCoveredOrDisabledButtonIsMissed) {
    FakeHost host;
    auto r = RunScript(host, "tap HiddenButton\ntap CoveredButton\ntap DisabledButton\n"
                             "tap SettingsButton\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "missed HiddenButton\nmissed CoveredButton\nmissed DisabledButton\n");
    EXPECT_EQ(host.clicks["CoveredButton"], 0);
    EXPECT_EQ(host.clicks["DisabledButton"], 0);
    EXPECT_EQ(host.clicks["SettingsButton"], 1);
}

// The icon is a shown image and could be hit itself, yet its tap counts as missed because the
// button around it is disabled. The same icon inside an enabled button is the control case, and
// gives no line.
TEST(Driver, TapOnAGraphicInsideADisabledButtonIsMissed) {
    FakeHost host;
    for (const char* button : {"DisabledButton", "SettingsButton"}) {
        engine::Node* icon = host.root->Find(button)->NewChild(std::string(button) + "_Icon");
        icon->size = {40, 40};
        icon->Add<engine::Image>();
    }
    auto r = RunScript(host, "tap DisabledButton_Icon\ntap SettingsButton_Icon\n");
    EXPECT_EQ(r.out, "missed DisabledButton_Icon\n");
    EXPECT_EQ(host.clicks["DisabledButton"], 0);
}

TEST(Driver, TapUsesTheFirstShownNodeOfThatName) {
    FakeHost host;
    // A second, shown node of the hidden button's name further down the tree.
    engine::Node* twin = host.root->NewChild("HiddenButton");
    twin->localPosition = {0, -900, 0};
    twin->size = {200, 100};
    twin->Add<engine::Image>();
    // Both commands pass over the hidden node that comes first in the tree and settle on the twin,
    // as the printed y of -900 and the press position show.
    auto r = RunScript(host, "tap HiddenButton\nprint node HiddenButton\n");
    EXPECT_EQ(r.out, "node HiddenButton shown=1 x=0 y=-900 scale=1 rot=0 w=200 h=100 "
                     "color=1,1,1,1 text=\"\"\n");
    EXPECT_EQ(host.log.front(), "down 0 0 -900");
}

TEST(Driver, TapOnAScaledAndMovedParentHitsTheChildsCentre) {
    FakeHost host;
    engine::Node* panel = host.root->NewChild("Panel");
    panel->localPosition = {100, 200, 0};
    panel->localScale = {2, 2};
    engine::Node* b = panel->NewChild("Inner");
    b->localPosition = {10, -20, 0};
    b->size = {40, 40};
    b->pivot = {0, 0}; // the centre is 20, 20 from the pivot
    b->Add<engine::Image>();
    auto r = RunScript(host, "tap Inner\n");
    EXPECT_EQ(r.out, "");
    // The parent's scale applies to the child's offset and to its pivot distance alike: x = 100 +
    // 2 * (10 + 20) = 160 and y = 200 + 2 * (-20 + 20) = 200.
    EXPECT_EQ(host.log.front(), "down 0 160 200");
}

TEST(Driver, DragMovesEvenlyAndPinchMovesTwoFingers) {
    FakeHost host;
    // The second pair of numbers is a distance, not an end point: three steps of (10, -20) lead
    // from (10, 20) to (40, -40). Each move has its own frame, and the release repeats the last
    // position.
    auto r = RunScript(host, "drag 10 20 30 -60 3\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(host.log, (std::vector<std::string>{"down 0 10 20", "frame", "move 0 20 0", "frame",
                                                  "move 0 30 -20", "frame", "move 0 40 -40",
                                                  "frame", "up 0 40 -40", "frame"}));
    FakeHost two;
    // The arguments are the centre (0, 100), the gap between the fingers at the start and at the
    // end, and the steps. Gaps of 100, 200 and 300 put the fingers at 50, 100 and 150 either side
    // of the centre, and both move within the same frame.
    r = RunScript(two, "pinch 0 100 100 300 2\n");
    EXPECT_EQ(two.log, (std::vector<std::string>{"down 0 -50 100", "down 1 50 100", "frame",
                                                 "move 0 -100 100", "move 1 100 100", "frame",
                                                 "move 0 -150 100", "move 1 150 100", "frame",
                                                 "up 0 -150 100", "up 1 150 100", "frame"}));
}

TEST(Driver, PageSwipesUntilThePagerSettlesOnThePage) {
    FakeHost host;
    auto* pager = host.root->Find("Pager")->Get<drivertest::FakePager>();
    auto r = RunScript(host, "page Pager 2\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pager->page, 2);
    // The command returns once the pager has come to rest, so the next line of a script does not
    // meet a page still in motion.
    EXPECT_EQ(pager->settleFrames, 0);
    // The pager is still on page 2 from the script before, so this turns backwards. The repeated
    // command asks for the page already shown, which is no error.
    r = RunScript(host, "page Pager 0\npage Pager 0\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pager->page, 0);
}

TEST(Driver, PageErrors) {
    FakeHost host;
    // A pager that ignores swipes gives the "does not turn" line. The page number is checked ahead
    // of that, so page 3 of 3 is still reported as out of range.
    host.root->Find("Pager")->Get<drivertest::FakePager>()->enabled = false;
    const std::pair<const char*, const char*> cases[] = {
        {"page Pager 3", "line 1: the pager \"Pager\" has 3 pages, numbered from 0\n"},
        {"page Pager 1", "line 1: the pager \"Pager\" does not turn from page 0\n"},
        {"page PlayButton 1", "line 1: \"PlayButton\" is not a paged scroller\n"},
        {"page HiddenButton 1", "line 1: the pager \"HiddenButton\" is hidden\n"},
        {"page Nowhere 1", "line 1: no node called \"Nowhere\"\n"},
    };
    for (const auto& [script, err] : cases) {
        auto r = RunScript(host, script);
        EXPECT_EQ(r.status, 2) << script;
        EXPECT_EQ(r.err, err) << script;
    }
}

// Differs from a pager hidden from the start, which is reported as "is hidden": here it is shown
// when the command begins and disappears while being turned.
TEST(Driver, PageSaysSoWhenTheSwipeHidesThePager) {
    FakeHost host;
    host.root->Find("Pager")->Get<drivertest::FakePager>()->hideOnTurn = true;
    auto r = RunScript(host, "page Pager 2\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "line 1: the pager \"Pager\" was hidden during the swipe\n");
}

// A path picks one node among several of the same name, while the bare name takes the first shown
// one in the tree, here the toggle of Group_0. That toggle is clicked twice, once by its bare name
// and once by its longer path.
TEST(Driver, ParentSlashNameReachesANodeOfARepeatedName) {
    FakeHost host;
    // The same toggle name on two pages; the second page's copy is reached through it.
    for (int page = 0; page < 2; ++page) {
        engine::Node* holder = host.root->NewChild("Group_" + std::to_string(page));
        holder->localPosition = {0, 300.0f + 200.0f * static_cast<float>(page), 0};
        holder->size = {300, 100};
        engine::Node* toggle = holder->NewChild("Toggle");
        toggle->size = {100, 100};
        toggle->Add<engine::Image>();
        // The page is captured by value because the loop variable changes and ends before the
        // click comes; the host outlives the buttons' use and is captured by reference.
        toggle->Add<engine::Button>()->onClick = [&host, page] {
            ++host.clicks["Toggle" + std::to_string(page)];
        };
    }
    auto r = RunScript(host, "tap Group_1/Toggle\ntap Toggle\nprint node Group_1/Toggle\n"
                             "tap Canvas/Group_0/Toggle\ntap Group_9/Toggle\n");
    // The position printed is the node's own, relative to its parent: y is 0 although Group_1 sits
    // at 500.
    EXPECT_EQ(r.out, "node Group_1/Toggle shown=1 x=0 y=0 scale=1 rot=0 w=100 h=100 "
                     "color=1,1,1,1 text=\"\"\n");
    EXPECT_EQ(host.clicks["Toggle1"], 1);
    EXPECT_EQ(host.clicks["Toggle0"], 2);
    EXPECT_EQ(r.err, "line 5: no node called \"Group_9/Toggle\"\n");
    // Hiding the group does not make the path fall back to the other toggle: the node is still
    // found, so the tap is a miss and no error. An empty step between two slashes does match
    // nothing.
    host.root->Find("Group_1")->SetActive(false);
    r = RunScript(host, "tap Group_1/Toggle\nprint visible Group_1/Toggle\ntap Group_1//Toggle\n");
    EXPECT_EQ(r.out, "missed Group_1/Toggle\nvisible Group_1/Toggle false\n");
    EXPECT_EQ(r.err, "line 3: no node called \"Group_1//Toggle\"\n");
}

// The byte-order mark stands in a string literal of its own because the "f" of "frames" is a hex
// digit and would otherwise be read as part of the last escape.
TEST(Driver, ScriptBytesAreReadSafely) {
    FakeHost host;
    // A byte-order mark before line 1 is no part of the command.
    auto r = RunScript(host, "\xEF\xBB\xBF"
                             "frames 2\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(host.frames, 2);
    // Control bytes and NUL of a bad line come back escaped, on one line.
    r = RunScript(host, std::string("frames 1\njump\x01\x1b[2J\x0b\r", 19) +
                            std::string("\ntap \"a\0b\"x\n", 13));
    // The control bytes belong to the command word and are not trimmed as white space. Written
    // raw, ESC [2J would clear a terminal that shows the error. The script stops here, so its
    // third line is not reached.
    EXPECT_EQ(r.err, "line 2: unknown command \"jump\\x01\\x1b[2J\\x0b\"\n");
    // The length is given because a string made from the bare pointer would end at the NUL, after
    // tap "a.
    r = RunScript(host, std::string("tap \"a\0b\x7f\"\n", 11));
    EXPECT_EQ(r.err, "line 1: no node called \"a\\x00b\\x7f\"\n");
}

// The limit is on frames, not seconds: at 60 a second, 1667 s would be 100020 frames and is
// refused, while 1666 s is 99960 and runs. The error writes the number out in full, even when the
// script gave it with an exponent.
TEST(Driver, WaitsAreCappedLikeFrames) {
    FakeHost host;
    const std::pair<const char*, const char*> cases[] = {
        {"wait 1e20", "line 1: wait 100000000000000000000 is more frames than one command may "
                      "run (at most 100000 of 0.0167 s)\n"},
        {"wait 1667", "line 1: wait 1667 is more frames than one command may run (at most "
                      "100000 of 0.0167 s)\n"},
    };
    for (const auto& [script, err] : cases) {
        auto r = RunScript(host, script);
        EXPECT_EQ(r.status, 2) << script;
        EXPECT_EQ(r.err, err) << script;
    }
    EXPECT_EQ(host.frames, 0) << "a refused wait runs nothing";
    auto r = RunScript(host, "wait 1666\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(host.frames, 99960);
    FakeHost fine;
    r = RunScript(fine, "wait 1\n", nullptr, 0.0001f);
    EXPECT_EQ(r.status, 0) << r.err;
    // As a float, 0.0001 is slightly too small, so in double precision 1 / dt is just above 10000.
    // Simply rounding up would run 10001 frames; the driver must allow for that while still giving
    // a real part of a frame its own frame.
    EXPECT_EQ(fine.frames, 10000);
    // 11 s at this step would be 110000 frames, over the limit, though the same wait at 60 a
    // second would be a mere 660.
    r = RunScript(fine, "wait 11\n", nullptr, 0.0001f);
    EXPECT_EQ(r.status, 2);
}

TEST(Driver, PrintsNodesTextsAndVisibility) {
    FakeHost host;
    engine::Node* play = host.root->Find("PlayButton");
    play->localScale = {0.5f, 0.5f};
    play->localRotation = -12.25f;
    auto r = RunScript(host, "print text Title\n"
                             "print visible PlayButton\n"
                             "print visible HiddenButton\n"
                             "print visible HiddenButton_Text\n"
                             "print node PlayButton\n"
                             "print node Title\n"
                             "print text PlayButton_Text\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // "print text" escapes the line break but leaves quotes alone, since the text runs to the end
    // of the line. "print node" puts the text in quotes and so escapes those inside it. A colour
    // that does not apply leaves the field empty but keeps its name.
    EXPECT_EQ(r.out, "text Title <size=75%>Driver</size> \"scene\"\\nline two\n"
                     "visible PlayButton true\n"
                     "visible HiddenButton false\n"
                     "visible HiddenButton_Text false\n"
                     "node PlayButton shown=1 x=0 y=560 scale=0.5 rot=-12.25 w=500 h=160 "
                     "color=0.2,0.55,0.8625,1 text=\"\"\n"
                     "node Title shown=1 x=0 y=800 scale=1 rot=0 w=900 h=150 color= "
                     "text=\"<size=75%>Driver</size> \\\"scene\\\"\\nline two\"\n"
                     "text PlayButton_Text PlayButton\n");
}

// Preferences print with their type, and a missing one is told apart from an empty value. An
// event's value is quoted when it has a space in it, as "Lvl 1" has, while a URL stands alone on
// its line and is left unquoted.
TEST(Driver, PrintsPrefsAndRecordedOutput) {
    FakeHost host;
    host.prefs.SetInt("GamesPlayed", 3);
    host.prefs.SetString("Language", "Deutsch");
    host.events.push_back({"startStandard", {{"type", "MC"}, {"level", "Lvl 1"}}});
    host.events.push_back({"end", {}});
    host.sounds = {"Click", "Correct"};
    host.urls = {"https://example.org/a b"};
    auto r = RunScript(host, "print pref GamesPlayed\nprint pref Language\nprint pref Nope\n"
                             "print events\nprint sounds\nprint urls\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "pref GamesPlayed int:3\n"
                     "pref Language string:Deutsch\n"
                     "pref Nope <absent>\n"
                     "event startStandard type=MC level=\"Lvl 1\"\n"
                     "event end\n"
                     "sound Click\nsound Correct\n"
                     "url https://example.org/a b\n");
}

TEST(Driver, GameQueriesGoThroughTheHooks) {
    FakeHost host;
    Hooks hooks;
    // A button serves as the region's overlay, so that a tap on the region can be counted as a
    // click on that button.
    hooks.overlay = host.root->Find("SettingsButton");
    auto r = RunScript(host,
                       "print menu\nprint question\nprint options\nprint score\nprint quiz\n"
                       "tap-region FR\n",
                       &hooks);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "menu 9\nquestion FR\noptions FR - DE CH\nscore 3 1 12.5\n"
                     "quiz question=4 of=10 answers=open selected=FR\n");
    hooks.quiz = {0, 0, false, "A\tB"}; // no quiz yet; a code is written in the text forms
    r = RunScript(host, "print quiz\n", &hooks);
    EXPECT_EQ(r.out, "quiz question=0 of=0 answers=closed selected=A\\tB\n");
    hooks.quiz.selected.clear();
    r = RunScript(host, "print quiz\n", &hooks);
    EXPECT_EQ(r.out, "quiz question=0 of=0 answers=closed selected=none\n");
    // Still the one click of the first script's tap-region: the print commands since then pressed
    // nothing.
    EXPECT_EQ(host.clicks["SettingsButton"], 1);

    // The region's box is its shape's (the overlay's last image) in world units.
    const engine::Rect box = hooks.overlay->WorldRect();
    r = RunScript(host, "print region FR\n", &hooks);
    std::ostringstream want;
    // Built with the driver's own number format, so that the comparison does not depend on how
    // many digits it keeps.
    want << "region FR x=" << driver::FormatNumber(box.Center().x)
         << " y=" << driver::FormatNumber(box.Center().y) << " w=" << driver::FormatNumber(box.w)
         << " h=" << driver::FormatNumber(box.h) << "\n";
    EXPECT_EQ(r.out, want.str());
    const engine::Vec2 c = hooks.overlay->WorldCenter();
    // tap-at takes world units, the same ones in which the region's box is printed, so a script
    // can tap a position it has read from the output.
    r = RunScript(host,
                  "tap-at " + driver::FormatNumber(c.x) + " " + driver::FormatNumber(c.y) + "\n",
                  &hooks);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(host.clicks["SettingsButton"], 2);
    // No point of a greyed region takes a tap: nothing is pressed.
    hooks.greyed = true;
    const int frames = host.frames;
    r = RunScript(host, "tap-region FR\n", &hooks);
    EXPECT_EQ(r.out, "missed FR\n");
    EXPECT_EQ(host.clicks["SettingsButton"], 2);
    // No frame runs either, so a missed region leaves the game's time where it was.
    EXPECT_EQ(host.frames, frames);
    hooks.greyed = false;

    hooks.question.clear();
    r = RunScript(host, "print question\ntap-region XX\n", &hooks);
    EXPECT_EQ(r.out, "question none\n");
    EXPECT_EQ(r.err, "line 2: no region with the code \"XX\"\n");
}

TEST(Driver, WhatDoesNotExistYetIsAnErrorLine) {
    FakeHost host;
    Hooks unsupported;
    unsupported.supported = false;
    for (const char* line :
         {"print menu", "print question", "print options", "print score", "print quiz",
          "tap-region FR", "print region FR", "screenshot a.png", "print textures"}) {
        // The casts give both entries one type; a bare nullptr beside a pointer would leave the
        // list's element type undeducible.
        for (driver::GameHooks* hooks : {static_cast<driver::GameHooks*>(nullptr),
                                         static_cast<driver::GameHooks*>(&unsupported)}) {
            auto r = RunScript(host, std::string("frames 1\n") + line + "\n", hooks);
            EXPECT_EQ(r.status, 2) << line;
            EXPECT_EQ(r.err, "line 2: not available yet\n") << line;
        }
    }
    // A host without touch input refuses the gestures in the same words as a missing game query.
    host.touch = false;
    for (const char* line :
         {"tap PlayButton", "drag 0 0 1 1 1", "pinch 0 0 1 2 1", "page Pager 1"}) {
        auto r = RunScript(host, line);
        EXPECT_EQ(r.err, "line 1: not available yet\n") << line;
    }
}

TEST(Driver, StopsAtTheFirstBadLineWithItsNumber) {
    FakeHost host;
    const std::pair<const char*, const char*> cases[] = {
        {"print visible PlayButton\n# c\njump\nprint visible PlayButton\n",
         "line 3: unknown command \"jump\"\n"},
        {"tap Nowhere\n", "line 1: no node called \"Nowhere\"\n"},
        {"frames 1\nprint text Nowhere\n", "line 2: no node called \"Nowhere\"\n"},
        {"print node Nowhere\n", "line 1: no node called \"Nowhere\"\n"},
        {"print visible Nowhere\n", "line 1: no node called \"Nowhere\"\n"},
        {"print text PlayButton\n", "line 1: the node \"PlayButton\" has no text\n"},
        {"\n\nframes x\n", "line 3: \"x\" is not a whole number of frames\n"},
    };
    for (const auto& [script, err] : cases) {
        auto r = RunScript(host, script);
        EXPECT_EQ(r.status, 2) << script;
        EXPECT_EQ(r.err, err) << script;
    }
    auto r = RunScript(host, cases[0].first);
    EXPECT_EQ(r.out, "visible PlayButton true\n"); // nothing after the bad line ran
}

// The unknown command after quit is not reported, because the driver reads no further.
TEST(Driver, QuitEndsAGoodScriptEarly) {
    FakeHost host;
    auto r = RunScript(host, "frames 1\nquit\njump\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(host.frames, 1);
}

} // namespace

namespace {

// A single line gets its outcome back as a value, and the reason has no "line N:" in front, as
// there is no script to count in. Output still goes to the stream given to the driver.
TEST(Driver, RunLineAnswersOneCommandAtATime) {
    drivertest::FakeHost host;
    std::ostringstream out;
    driver::Driver d(host, nullptr, out);
    EXPECT_EQ(d.RunLine("# nothing").kind, driver::Outcome::Kind::Ok);
    EXPECT_EQ(d.RunLine("print visible Title").kind, driver::Outcome::Kind::Ok);
    EXPECT_EQ(out.str(), "visible Title true\n");
    auto bad = d.RunLine("print visible");
    EXPECT_EQ(bad.kind, driver::Outcome::Kind::Error);
    EXPECT_EQ(bad.reason, "usage: print visible NAME");
    EXPECT_EQ(d.RunLine("quit").kind, driver::Outcome::Kind::Quit);
    // Quit is an answer for the caller to act on; the driver itself still takes commands after it.
    d.RunLine("frames 4");
    EXPECT_EQ(d.FrameCount(), 4);
    // With no step given, the driver runs at 60 frames a second, so four frames make 4/60 s. The
    // tolerance covers the rounding of the step.
    EXPECT_NEAR(d.SimulatedSeconds(), 4.0 / 60, 1e-6);
}

} // namespace
