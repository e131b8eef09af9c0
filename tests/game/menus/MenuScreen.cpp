// The screen design and the fixture edition every menu test starts from.
#include "MenuScreen.h"

#include <gtest/gtest.h>

#include "engine/Components.h"
#include "engine/Scroll.h"
#include "game/ui/InterfaceHelpers.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace {
std::shared_ptr<const engine::SymbolSheet> Sheet(const std::string& name) {
    auto sheet = std::make_shared<engine::SymbolSheet>();
    sheet->name = name;
    std::string error;
    sheet->picture = engine::LoadPictureFile(
        std::string(GEOQUIZ_ASSETS) + "/screen/" + name + ".png", name, &error);
    return sheet;
}
// Splits at every comma with no quoting, so a cell cannot contain one. A trailing empty cell is
// dropped ("a,b," gives two cells), so rows may be shorter than the header. A file that cannot be
// opened gives no rows.
std::vector<std::vector<std::string>> ReadTable(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        // With CRLF line ends the last header cell would otherwise keep the return character and
        // match no column name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Skipping blank lines guarantees that each row has a first cell, which the merge reads
        // unchecked.
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ','))
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The fixture's own strings table (its languages, its region words) completed with the
// program's interface keys, so the menus show real labels.
std::string MergedStringsTable(const std::string& edition, const std::string& editionDir) {
    auto fixture = ReadTable(editionDir + "/GameStrings.csv");
    auto program = ReadTable(std::string(GEOQUIZ_ASSETS) + "/strings/GameStrings.csv");
    // A shipped edition has no table of its own: it reads the program's.
    if (fixture.empty()) return std::string(GEOQUIZ_ASSETS) + "/strings/GameStrings.csv";
    // The merge below reads the program's header row, so without one the fixture's table is used
    // as it stands.
    if (program.empty()) return editionDir + "/GameStrings.csv";
    std::map<std::string, int> programColumn;
    for (std::size_t c = 1; c < program[0].size(); ++c)
        programColumn[program[0][c]] = static_cast<int>(c);
    std::map<std::string, bool> present;
    for (const auto& row : fixture)
        present[row[0]] = true;
    std::ostringstream out;
    for (std::size_t r = 0; r < fixture.size(); ++r) {
        if (r) out << "\n";
        for (std::size_t c = 0; c < fixture[r].size(); ++c)
            out << (c ? "," : "") << fixture[r][c];
    }
    for (std::size_t r = 1; r < program.size(); ++r) {
        const auto& row = program[r];
        // A key in both tables keeps the fixture's text.
        if (present.count(row[0])) continue;
        out << "\n" << row[0];
        for (std::size_t c = 1; c < fixture[0].size(); ++c) {
            auto it = programColumn.find(fixture[0][c]);
            // Columns are matched by header name, not position. With a fixture header "key,de,xx"
            // and a program header "key,en,de", de reads column 2 and the unknown xx falls back to
            // column 1, en.
            std::size_t pc = it == programColumn.end() ? 1 : static_cast<std::size_t>(it->second);
            // A row too short for the column repeats its last cell, which is the key itself when
            // the row has nothing else.
            out << "," << (pc < row.size() ? row[pc] : row.back());
        }
    }
    // One file per process: ctest runs the tests of this program side by side.
    const std::string path = ::testing::TempDir() + "/menus_strings_" + edition + "_" +
                             std::to_string(::getpid()) + ".csv";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // edition loader opens it.
    std::ofstream(path) << out.str();
    return path;
}

} // namespace

MenuScreen::MenuScreen(const std::string& edition,
                       std::function<void(engine::PreferenceStore&)> prefill,
                       engine::DeviceInfo device) {
    hp.device = device;
    // Preferences are filled first, so the states a derived world constructs afterwards already
    // find them.
    if (prefill) prefill(hp.Prefs());
    for (const char* sheet :
         {"MenuSymbols", "QuizSymbols", "InlineSymbols", "EndSymbols", "ArrowSymbols"})
        pictures.sheets[sheet] = Sheet(sheet);
    // Sheets and behaviours must both be registered by now, because the scene loader is handed
    // them to resolve what the design names.
    RegisterInterfaceBehaviours(behaviours);
    auto loaded = engine::LoadSceneFile(std::string(GEOQUIZ_ASSETS) + "/screen/GameScreen.json",
                                        {&pictures, &behaviours});
    sceneErrors = loaded.errors;
    scene = std::move(loaded.scene);
    // Only the node tree moves under the headless root; the templates, colours and layouts stay in
    // scene for derived worlds to read.
    screen = hp.Root().AddChild(std::move(scene.root));

    EditionSource source;
    const bool shipped = edition == "europe" || edition == "canada" || edition == "usa";
    source.editionDir = std::string(shipped ? GEOQUIZ_EDITIONS : GEOQUIZ_FIXTURES) + "/" + edition;
    source.stringsTablePath = MergedStringsTable(edition, source.editionDir);
    auto result = LoadEdition(source);
    // An edition that fails to load ends construction, while scene errors are only kept in
    // sceneErrors.
    if (!result.ok())
        throw std::runtime_error("fixture edition " + edition + ": " + result.error->Line());
    content = std::move(result.content);
}

// Gives null until a derived world has set menuState and the menus have their screen root.
engine::Node* MenuScreen::Find(const std::string& name) const {
    return menuState && menuState->screenRoot ? menuState->screenRoot->Find(name) : nullptr;
}

// A missing node or text yields a marker with the name, so a failed comparison shows which one was
// sought.
std::string MenuScreen::TextOf(const std::string& name) const {
    auto* n = Find(name);
    auto* t = n ? n->Get<engine::Text>() : nullptr;
    return t ? t->text : std::string("<no text " + name + ">");
}

bool MenuScreen::Tap(const std::string& name) {
    return hp.Tap(Find(name));
}

// Unlike Find, this needs menuState to be set already. The frame runs even when the pager has no
// scroller.
void MenuScreen::JumpPager(Pager p, int page) {
    if (auto* s = menuState->Scroller(p)) s->JumpToPage(page);
    hp.RunFrames(1);
}

// Both pagers must stand on their pages before the continue button is tapped; the wait then gives
// the menu change time to play out.
void MenuScreen::ChooseOnMenu9(int modePage, int typePage) {
    JumpPager(Pager::m9_GameMode, modePage);
    JumpPager(Pager::m9_GameType, typePage);
    Tap("m9_Continue_Button");
    Wait(1.5f);
}
