// The seven paged selectors: their initialisation, the restore of the last
// configuration at start-up, the rule that keeps the two topic selectors of menu 2 on
// different topics, and the level selector's jump.
#include "engine/Scroll.h"
#include "game/menus/MenuState.h"
#include "game/ui/InterfaceHelpers.h"

namespace {

constexpr std::array<const char*, 7> kPagerNames = {
    "m2_Scroller_Questions",    "m2_Scroller_Answers",  "m7_Scroller_Difficulty",
    "m9_Scroller_GameMode",     "m9_Scroller_GameType", "m3_Scroller_SelectRegions",
    "m10_Scroller_QuestionType"};

void JumpAndRefresh(engine::PagedScroller* s, int page) {
    if (!s) return;
    s->JumpToPage(page);
    s->RefreshArrows(s->currentPage);
}

} // namespace

engine::Node* MenuState::PagerNode(Pager pager) const {
    const auto i = static_cast<std::size_t>(pager);
    if (i < scrollRects.size() && scrollRects[i]) return scrollRects[i];
    return screenRoot ? screenRoot->Find(kPagerNames[i]) : nullptr;
}

engine::PagedScroller* MenuState::Scroller(Pager pager) const {
    auto* n = PagerNode(pager);
    return n ? n->Get<engine::PagedScroller>() : nullptr;
}

int MenuState::PagerPage(Pager pager) const {
    auto* s = Scroller(pager);
    return s ? s->currentPage : 0;
}

void MenuState::InitializeScrollers() {
    scrollRects.clear();
    for (const char* name : kPagerNames)
        scrollRects.push_back(screenRoot ? screenRoot->Find(name) : nullptr);
    for (std::size_t i = 0; i < scrollRects.size(); ++i)
        if (auto* s = Scroller(static_cast<Pager>(i))) s->Initialize();
    // The nested region scrollers inside the region-selection pages come last.
    if (auto* regions = PagerNode(Pager::m3_SelectRegions)) {
        auto* outer = regions->Get<engine::ScrollView>();
        for (auto* nested : regions->GetInChildren<SecondScroller>(engine::Hidden::Include)) {
            if (!nested->otherScroller) nested->otherScroller = outer;
            nested->DelayedStart();
        }
    }
}

engine::Sequence MenuState::ShowPreviousScrollerConfigs_IE() {
    co_await engine::NextFrame{};
    InitializeScrollers();
    co_await engine::NextFrame{};
    auto* prefs = platform.prefs;
    const std::string q = prefs ? prefs->GetString("currentQuestionType", "mapImg") : "mapImg";
    quiz.currentQuestionTopic = Topics::StringToTopic(q);
    JumpAndRefresh(Scroller(Pager::m2_Questions),
                   quiz.ParamaterTypeToPageNum(quiz.currentQuestionTopic));
    const std::string a = prefs ? prefs->GetString("currentAnswerType", "name") : "name";
    quiz.currentAnswerTopic = Topics::StringToTopic(a);
    JumpAndRefresh(Scroller(Pager::m2_Answers),
                   quiz.ParamaterTypeToPageNum(quiz.currentAnswerTopic));
    JumpAndRefresh(Scroller(Pager::m9_GameType), prefs ? prefs->GetInt("GameTypePage", 0) : 0);
    JumpAndRefresh(Scroller(Pager::m9_GameMode), prefs ? prefs->GetInt("GameModePage", 0) : 0);
    JumpAndRefresh(Scroller(Pager::m10_QuestionType), prefs ? prefs->GetInt("StdMCqPage", 0) : 0);
}

engine::Sequence MenuState::AutoChangeAnswerOptionMenu2() {
    auto* answers = Scroller(Pager::m2_Answers);
    const int q = PagerPage(Pager::m2_Questions);
    const int a = PagerPage(Pager::m2_Answers);
    if (q != a || !answers) {
        quiz.SetQuizParametersMenuTwo(q, a);
        records.GetSelectedAminoAcidsSettings();
        co_return;
    }
    const int n = answers->PageCount();
    if (q == 0) {
        answers->NextPage();
        quiz.SetQuizParametersMenuTwo(0, 1);
        records.GetSelectedAminoAcidsSettings();
    } else if (n == q + 1) {
        answers->PreviousPage();
        quiz.SetQuizParametersMenuTwo(q, q - 1);
        records.GetSelectedAminoAcidsSettings();
    } else {
        answers->NextPage();
        quiz.SetQuizParametersMenuTwo(q, q + 1);
        records.GetSelectedAminoAcidsSettings();
    }
    co_await engine::WaitSeconds{0.6f};
    co_await engine::NextFrame{};
}

void MenuState::ChangeDifficultyScrollerPage(int page) {
    auto* s = Scroller(Pager::m7_Difficulty);
    if (!s) return;
    s->JumpToPage(page);
    s->MoveToPage(page);
    s->ClearPendingTarget();
}
