// Settings and prompts: the language page, the sound switch, the privacy button, the
// interface sounds, the rate-the-app prompt, the outside links and the usage events
// with the counters behind them.
#include "engine/Components.h"
#include "engine/Log.h"
#include "game/menus/InterfaceSteps.h"
#include "game/menus/MenuNodes.h"
#include "game/menus/MenuState.h"
#include "game/menus/TextsGameTranslations.h"

#include <algorithm>
#include <cctype>

namespace {

using menus_detail::Runner;
using menus_detail::SetInteractable;

// The marker of a language button: the third image of the button's subtree.
engine::Image* LanguageMarker(engine::Node* button) {
    if (!button) return nullptr;
    auto images = button->GetInChildren<engine::Image>(engine::Hidden::Include);
    return images.size() >= 3 ? images[2] : nullptr;
}

void ShowMarker(engine::Node* button, bool shown) {
    if (auto* marker = LanguageMarker(button)) marker->node->SetActive(shown);
}

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A store identifier is a dotted name; anything else is not put into an address.
bool IsApplicationId(const std::string& id) {
    if (id.empty() || id.size() > 150) return false;
    return std::all_of(id.begin(), id.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_'; });
}

void Play(const std::unique_ptr<engine::AudioPlayer>& player, bool soundOn) {
    if (soundOn && player) player->Play();
}

} // namespace

// --- Language ----------------------------------------------------------------------

void MenuState::ClickLanguageButton() {
    if (auto* runner = Runner(*this))
        runner->Start(ClickLanguageButtonIE(), "ClickLanguageButtonIE");
}

engine::Sequence MenuState::ClickLanguageButtonIE() {
    auto* button = menuNodes.m11_Button_ChangeLanguage;
    PlayChangeMenuAudio();
    SetInteractable(button, false);
    co_await ClickSmallButtonLerp(button, 0.9f, 8);
    // A pick left with the back button was cancelled: the page opens on the language in
    // force again, so confirming without a new pick keeps it.
    MarkCurrentLanguage();
    StartShowMenu(5, false, false);
    SetInteractable(button, true);
}

void MenuState::MarkCurrentLanguage() {
    auto it = languageButtons.find(currentLanguage);
    engine::Node* button =
        it != languageButtons.end() && it->second ? it->second->Child(0) : nullptr;
    if (button && button != currentSelectedLanguageSquare) {
        ShowMarker(currentSelectedLanguageSquare, true);
        ShowMarker(button, false);
        currentSelectedLanguageSquare = button;
    }
    pendingCurrentLanguage = currentLanguage;
}

void MenuState::ClickLanguageOption(engine::Node* clicked) {
    if (!clicked) return;
    PlayChangeButtonActivityAudio();
    if (auto* runner = Runner(*this))
        runner->Start(ClickSmallButtonLerp(clicked, 0.9f, 8), "ClickSmallButtonLerpIE");
    const std::string language = GetCodeFromObjName(clicked->name);
    ShowMarker(currentSelectedLanguageSquare, true);
    ShowMarker(clicked, false);
    currentSelectedLanguageSquare = clicked;
    // The pick only takes effect on confirm; until then the shown language stays the
    // current one (leaving with back keeps it, and the usage events report it).
    pendingCurrentLanguage = language;
}

void MenuState::ClickConfirmLanguage() {
    if (auto* runner = Runner(*this))
        runner->Start(ClickConfirmLanguageIE(), "ClickConfirmLanguageIE");
}

engine::Sequence MenuState::ClickConfirmLanguageIE() {
    PlayChangeMenuAudio();
    co_await MenuButtonTransitionOut(menuNodes.m5_Confirm_Button);
    currentLanguage = pendingCurrentLanguage;
    if (platform.prefs) platform.prefs->SetString("currentLanguage", currentLanguage);
    if (gameTranslations) gameTranslations->ChangeLanguage(currentLanguage);
    StartShowMenu(9, false, false);
}

void MenuState::InitializeLanguage() {
    auto it = languageButtons.find(currentLanguage);
    if (it != languageButtons.end()) {
        engine::Node* button = it->second ? it->second->Child(0) : nullptr;
        ShowMarker(button, false);
        currentSelectedLanguageSquare = button;
    }
    pendingCurrentLanguage = currentLanguage;
    // A single scrolling region page stays where the screen design puts it: its
    // scrollbar lies inside its frame, so it needs no room made at the side.
    if (gameTranslations) gameTranslations->ChangeLanguage(currentLanguage);
}

// --- Sound switch ------------------------------------------------------------------

void MenuState::InitializeIsSoundOn() {
    isSoundOn = !platform.prefs || platform.prefs->GetInt("isSoundEnabled", 1) == 1;
    if (isSoundOn)
        ChangeSoundSwitchButtonColor(menuNodes.m11_Button_Sound_Off, menuNodes.m11_Button_Sound_On);
    else
        ChangeSoundSwitchButtonColor(menuNodes.m11_Button_Sound_On, menuNodes.m11_Button_Sound_Off);
}

void MenuState::SoundOnOffSwitch(bool on) {
    isSoundOn = on;
    if (platform.prefs) platform.prefs->SetInt("isSoundEnabled", on ? 1 : 0);
}

void MenuState::ClickSoundOnButton() {
    if (auto* runner = Runner(*this)) runner->Start(ClickSoundOnButtonIE(), "ClickSoundOnButtonIE");
}

engine::Sequence MenuState::ClickSoundOnButtonIE() {
    auto* on = menuNodes.m11_Button_Sound_On;
    SoundOnOffSwitch(true);
    PlayChangeMenuAudio();
    SetInteractable(on, false);
    co_await ClickSmallButtonLerp(on, 0.9f, 8);
    ChangeSoundSwitchButtonColor(menuNodes.m11_Button_Sound_Off, on);
}

void MenuState::ClickSoundOffButton() {
    if (auto* runner = Runner(*this))
        runner->Start(ClickSoundOffButtonIE(), "ClickSoundOffButtonIE");
}

engine::Sequence MenuState::ClickSoundOffButtonIE() {
    auto* off = menuNodes.m11_Button_Sound_Off;
    SetInteractable(off, false);
    co_await ClickSmallButtonLerp(off, 0.9f, 8);
    SoundOnOffSwitch(false);
    SetInteractable(menuNodes.m11_Button_Sound_On, true);
    ChangeSoundSwitchButtonColor(menuNodes.m11_Button_Sound_On, off);
}

void MenuState::ChangeSoundSwitchButtonColor(engine::Node* release, engine::Node* hold) {
    const engine::Color inactive = DesignColor("inactiveColor");
    auto inner = [](engine::Node* n) -> engine::Image* {
        auto* c = n ? n->Child(0) : nullptr;
        return c ? c->Get<engine::Image>() : nullptr;
    };
    if (release) {
        engine::Color faded = inactive;
        faded.a = 0.35f;
        if (auto* image = release->Get<engine::Image>()) image->color = faded;
        if (auto* image = inner(release)) image->color = faded;
        SetInteractable(release, true);
    }
    if (hold) {
        // The held side takes the design colour whole, its alpha included: keeping the
        // faded alpha of its released turn would draw both sides alike after one toggle.
        if (auto* image = hold->Get<engine::Image>()) image->color = inactive;
        if (auto* image = inner(hold)) image->color = {1, 1, 1, 1};
        SetInteractable(hold, false);
    }
}

void MenuState::ClickAnalyticsButton() {
    auto* runner = Runner(*this);
    if (!runner) return;
    auto* button = menuNodes.m11_Button_Analytics;
    PlayChangeMenuAudio();
    SetInteractable(button, false);
    auto press = [](MenuState* ms, engine::Node* b) -> engine::Sequence {
        co_await ms->ClickSmallButtonLerp(b, 0.9f, 8);
        SetInteractable(b, true);
    };
    runner->Start(press(this, button), "ClickAnalyticsButtonIE");
    if (const std::string address = PrivacyPageAddress(); !address.empty() && platform.urls)
        platform.urls->Open(address);
}

std::string MenuState::PrivacyPageAddress() const {
    std::string url;
    if (auto it = edition.gameData.find("privacyPolicyUrl");
        it != edition.gameData.end() && !it->second.empty())
        url = Trim(it->second[0]);
    return engine::IsOpenableUrl(url) ? url : std::string();
}

// --- Sounds ------------------------------------------------------------------------

void MenuState::AddSoundsToButtons() {
    auto* device = platform.audio;
    if (!device) return;
    auto make = [&](const char* clipName) {
        std::shared_ptr<const engine::AudioClip> clip;
        if (loadClip) clip = loadClip(clipName);
        if (!clip) {
            auto named = std::make_shared<engine::AudioClip>();
            named->name = clipName;
            clip = named;
        }
        return device->MakePlayer(clip);
    };
    changeMenuAudio = make("changeMenuPageButtonSound");
    buttonActivityAudio = make("changeSmallButtonActivitySound");
    backButtonAudio = make("clickBackButtonSound");
    correctAnswerAudio = make("correctAnswerSound");
    incorrectAnswerAudio = make("incorrectAnswerSound");
    endOfLevelAudio = make("endOfLevelSound");
    endOfLevelHighScoreAudio = make("endOfLevelHighScoreSound");
    clickLocationAudio = make("clickLocationSound");
    cancelButtonAudio = make("clickBackButtonSound");
    if (cancelButtonAudio) cancelButtonAudio->volume = 1;
    if (auto* cancel = menuNodes.m3_AminoAcidInfo_Cancel)
        if (auto* b = cancel->Get<engine::Button>()) {
            auto previous = b->onClick;
            b->onClick = [this, previous] {
                Play(cancelButtonAudio, isSoundOn);
                if (previous) previous();
            };
        }
}

void MenuState::PlayChangeMenuAudio() {
    Play(changeMenuAudio, isSoundOn);
}
void MenuState::PlayChangeButtonActivityAudio() {
    Play(buttonActivityAudio, isSoundOn);
}
void MenuState::PlayAnswerBackButtonAudio() {
    Play(backButtonAudio, isSoundOn);
}
void MenuState::PlayAnswerSound(bool isCorrect) {
    Play(isCorrect ? correctAnswerAudio : incorrectAnswerAudio, isSoundOn);
}
void MenuState::PlayClickLocationAudio() {
    Play(clickLocationAudio, isSoundOn);
}

engine::Sequence MenuState::PlayEndOfLevelAudio(float delay) {
    co_await engine::WaitSeconds{delay};
    Play(records.isHighScore ? endOfLevelHighScoreAudio : endOfLevelAudio, isSoundOn);
}

// --- Rate prompt and links ---------------------------------------------------------

std::string MenuState::StorePageAddress() const {
    std::string id;
    if (auto it = edition.gameData.find("googlePlay_AppID");
        it != edition.gameData.end() && !it->second.empty())
        id = Trim(it->second[0]);
    if (!IsApplicationId(id)) return {};
    return "https://play.google.com/store/apps/details?id=" + id;
}

void MenuState::ShowRateAppOrMoreApps() {
    const int n = platform.prefs ? platform.prefs->GetInt("NumOfGamesPlayed", 0) : 0;
    const int c = platform.prefs ? platform.prefs->GetInt("hasClickedRateApp", 0) : 0;
    // An edition without a store page has nowhere to send a rating: its stars would
    // answer a tap with nothing, so the prompt stays away.
    isShowingRateApp =
        c == 0 && ((n >= 11 && n <= 19) || (n >= 20 && n % 3 == 0)) && !StorePageAddress().empty();
    if (menuNodes.m4_RateApp_Image) menuNodes.m4_RateApp_Image->SetActive(isShowingRateApp);
}

void MenuState::RateUs() {
    const std::string address = StorePageAddress();
    if (address.empty()) {
        engine::Log("rate prompt: no usable googlePlay_AppID in GameData");
        return;
    }
    if (platform.prefs) platform.prefs->SetInt("hasClickedRateApp", 1);
    if (platform.urls) platform.urls->Open(address);
}

void MenuState::MoreApps() {
    std::string url;
    if (auto it = edition.gameData.find("moreAppsUrl");
        it != edition.gameData.end() && !it->second.empty())
        url = Trim(it->second[0]);
    if (!engine::IsOpenableUrl(url)) {
        engine::Log("more apps: no usable moreAppsUrl in GameData");
        return;
    }
    if (platform.urls) platform.urls->Open(url);
}

// --- Counters and usage events -----------------------------------------------------

void MenuState::IncreaseNumOfGamesStarted() {
    records.IncrementCounter("NumOfGamesStarted");
}

void MenuState::IncreaseNumOfGamesPlayed() {
    records.IncrementCounter("NumOfGamesPlayed");
}

void MenuState::SendQuizEventToAnalytics(bool isStart) {
    if (!platform.events) return;
    if (quiz.gameMode != "Standard" && quiz.gameMode != "Custom") return;
    const std::string name = std::string(isStart ? "start" : "end") + quiz.gameMode;
    engine::EventParameters params;
    params.emplace_back("gameType", quiz.gameType);
    if (quiz.gameMode == "Standard") {
        params.emplace_back("questionTopic", quiz.currentStandardQuestionTopicString);
    } else {
        params.emplace_back("questionTopic",
                            quiz.currentQuestionTopic ? quiz.currentQuestionTopic->topicName : "");
        params.emplace_back("answerTopic",
                            quiz.currentAnswerTopic ? quiz.currentAnswerTopic->topicName : "");
    }
    params.emplace_back("language", currentLanguage);
    platform.events->Send(name, params);
}
