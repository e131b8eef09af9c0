// Settings and prompts: the language page, the sound switch, the rate-the-app prompt,
// the usage events and the counters.
#include "MenuWorld.h"

#include "engine/Components.h"

#include <gtest/gtest.h>

namespace {

engine::Node* LanguageButton(MenuWorld& w, const std::string& language) {
    auto it = w.gc->languageButtons.find(language);
    return it == w.gc->languageButtons.end() ? nullptr : it->second->Child(0);
}

void OpenLanguagePage(MenuWorld& w) {
    w.Tap("SettingsButton");
    w.Wait(1);
    w.Tap("m11_Button_ChangeLanguage");
    w.Wait(1);
    ASSERT_EQ(w.gc->currentMenu, 5);
}

TEST(Settings, OneLanguageButtonPerLanguageWithItsName) {
    MenuWorld w;
    ASSERT_EQ(w.gc->languageButtons.size(), w.gc->languages.size());
    auto* german = LanguageButton(w, "German");
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->name, "m5_German_LanguageButton");
    EXPECT_EQ(german->Child(0)->Get<engine::Text>()->text, "Deutsch");
    // The current language's marker is hidden, every other one shown.
    EXPECT_FALSE(LanguageButton(w, "English")->Child(2)->ActiveSelf());
    EXPECT_TRUE(german->Child(2)->ActiveSelf());
}

TEST(Settings, PickingALanguageAndGoingBackChangesNothing) {
    MenuWorld w;
    const std::string before = w.TextOf("m9_Button_Continue_Text");
    OpenLanguagePage(w);
    ASSERT_TRUE(w.hp.Tap(LanguageButton(w, "French")));
    w.Wait(0.5f);
    EXPECT_EQ(w.gc->pendingCurrentLanguage, "French");
    w.Tap("BackButton");
    w.Wait(1);
    EXPECT_EQ(w.gc->currentMenu, 11);
    EXPECT_EQ(w.gc->currentLanguage, "English");
    EXPECT_EQ(w.gc->languageIndex, 0);
    EXPECT_FALSE(w.hp.Prefs().HasKey("currentLanguage"));
    EXPECT_EQ(w.TextOf("m9_Button_Continue_Text"), before);
}

TEST(Settings, AFreshVisitToTheLanguagePageForgetsACancelledPick) {
    MenuWorld w;
    OpenLanguagePage(w);
    ASSERT_TRUE(w.hp.Tap(LanguageButton(w, "French")));
    w.Wait(0.5f);
    w.Tap("BackButton");
    w.Wait(1);
    ASSERT_EQ(w.gc->currentMenu, 11);
    w.Tap("m11_Button_ChangeLanguage");
    w.Wait(1);
    ASSERT_EQ(w.gc->currentMenu, 5);
    // The page shows the language in force again, not the pick that was backed out of.
    EXPECT_FALSE(LanguageButton(w, "English")->Child(2)->ActiveSelf());
    EXPECT_TRUE(LanguageButton(w, "French")->Child(2)->ActiveSelf());
    EXPECT_EQ(w.gc->pendingCurrentLanguage, "English");
    ASSERT_TRUE(w.Tap("m5_Confirm_Button"));
    w.Wait(1.5f);
    EXPECT_EQ(w.gc->currentMenu, 9);
    EXPECT_EQ(w.gc->currentLanguage, "English");
    EXPECT_EQ(w.hp.Prefs().GetString("currentLanguage"), "English");
    EXPECT_EQ(w.TextOf("m9_Button_Continue_Text"), w.content->gameStrings.at("continue")[0]);
}

TEST(Settings, ConfirmingALanguageStoresItAndOpensMenu9InIt) {
    MenuWorld w;
    OpenLanguagePage(w);
    ASSERT_TRUE(w.hp.Tap(LanguageButton(w, "German")));
    w.Wait(0.5f);
    ASSERT_TRUE(w.Tap("m5_Confirm_Button"));
    w.Wait(1.5f);
    EXPECT_EQ(w.gc->currentMenu, 9);
    EXPECT_EQ(w.gc->currentLanguage, "German");
    EXPECT_EQ(w.hp.Prefs().GetString("currentLanguage"), "German");
    EXPECT_EQ(w.TextOf("m9_Button_Continue_Text"),
              w.content->gameStrings.at("continue")[static_cast<std::size_t>(w.gc->languageIndex)]);
    EXPECT_NE(w.TextOf("m9_Button_Continue_Text"), w.content->gameStrings.at("continue")[0]);
}

TEST(Settings, StoredLanguageIsUsedAtStartUp) {
    MenuWorld w("states", 1.f,
                [](engine::PreferenceStore& p) { p.SetString("currentLanguage", "Italian"); });
    EXPECT_EQ(w.gc->currentLanguage, "Italian");
    EXPECT_EQ(w.TextOf("m11_Settings_Text"), w.content->gameStrings.at("settings")[5]);
    EXPECT_FALSE(LanguageButton(w, "Italian")->Child(2)->ActiveSelf());
}

TEST(Settings, SoundSwitch) {
    MenuWorld w;
    auto& plays = *w.hp.Audio().plays;
    auto* on = w.Find("m11_Button_Sound_On");
    auto* off = w.Find("m11_Button_Sound_Off");
    EXPECT_TRUE(w.gc->isSoundOn);
    EXPECT_FALSE(on->Get<engine::Button>()->interactable); // held
    w.Tap("SettingsButton");
    w.Wait(1);
    plays.clear();
    w.Tap("m11_Button_Sound_Off");
    w.Wait(1);
    EXPECT_FALSE(w.gc->isSoundOn);
    EXPECT_EQ(w.hp.Prefs().GetInt("isSoundEnabled", -1), 0);
    EXPECT_TRUE(plays.empty()) << "turning sound off plays nothing";
    EXPECT_FALSE(off->Get<engine::Button>()->interactable);
    EXPECT_TRUE(on->Get<engine::Button>()->interactable);
    EXPECT_NEAR(on->Get<engine::Image>()->color.a, 0.35f, 1e-4);
    // With sound off no button makes a sound.
    w.Tap("BackButton");
    w.Wait(1);
    w.gc->menus.PlayAnswerSound(true);
    EXPECT_TRUE(plays.empty());
    w.Tap("SettingsButton");
    w.Wait(1);
    w.Tap("m11_Button_Sound_On");
    w.Wait(1);
    EXPECT_TRUE(w.gc->isSoundOn);
    EXPECT_EQ(w.hp.Prefs().GetInt("isSoundEnabled", -1), 1);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "changeMenuPageButtonSound");
}

TEST(Settings, TheSoundSwitchDrawsTheHeldSideFullAfterEveryToggle) {
    MenuWorld w;
    auto* on = w.Find("m11_Button_Sound_On");
    auto* off = w.Find("m11_Button_Sound_Off");
    const engine::Color inactive = w.gc->menus.DesignColor("inactiveColor");
    w.Tap("SettingsButton");
    w.Wait(1);
    for (bool soundOn : {false, true, false}) {
        ASSERT_TRUE(w.Tap(soundOn ? "m11_Button_Sound_On" : "m11_Button_Sound_Off"));
        w.Wait(1);
        auto* held = soundOn ? on : off;
        auto* released = soundOn ? off : on;
        EXPECT_EQ(held->Get<engine::Image>()->color, inactive) << soundOn;
        EXPECT_EQ(held->Child(0)->Get<engine::Image>()->color, (engine::Color{1, 1, 1, 1}));
        EXPECT_NEAR(released->Get<engine::Image>()->color.a, 0.35f, 1e-4) << soundOn;
        EXPECT_NEAR(released->Child(0)->Get<engine::Image>()->color.a, 0.35f, 1e-4);
    }
}

TEST(Settings, EndOfLevelSoundHonoursTheSwitchAndTheRecord) {
    MenuWorld w("states", 0.5f);
    auto& plays = *w.hp.Audio().plays;
    plays.clear();
    w.gc->isHighScore = true;
    w.hp.Sequences().Start(w.gc->menus.PlayEndOfLevelAudio(0.1f), "end");
    EXPECT_TRUE(plays.empty()) << "waits its delay";
    w.Wait(0.2f);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "endOfLevelHighScoreSound");
    w.gc->isHighScore = false;
    w.gc->menus.SoundOnOffSwitch(false);
    w.hp.Sequences().Start(w.gc->menus.PlayEndOfLevelAudio(0.1f), "end");
    w.gc->menus.PlayAnswerSound(false);
    w.gc->menus.PlayClickLocationAudio();
    w.Wait(0.2f);
    EXPECT_EQ(plays.size(), 1u);
}

TEST(Settings, SoundOffIsRestoredAtStartUp) {
    MenuWorld w("states", 1.f, [](engine::PreferenceStore& p) { p.SetInt("isSoundEnabled", 0); });
    EXPECT_FALSE(w.gc->isSoundOn);
    EXPECT_FALSE(w.Find("m11_Button_Sound_Off")->Get<engine::Button>()->interactable);
}

TEST(Prompts, RateAppPromptFollowsTheGamesPlayed) {
    MenuWorld w("states", 0.5f);
    const std::pair<int, bool> cases[] = {{10, false}, {11, true}, {15, true},  {19, true},
                                          {20, false}, {21, true}, {22, false}, {23, false},
                                          {24, true},  {0, false}};
    for (auto [n, shown] : cases) {
        w.hp.Prefs().SetInt("NumOfGamesPlayed", n);
        w.gc->menus.ShowRateAppOrMoreApps();
        EXPECT_EQ(w.gc->isShowingRateApp, shown) << n;
        EXPECT_EQ(w.Find("m4_RateApp_Image")->ActiveSelf(), shown) << n;
    }
    // Following the prompt once retires it for good and opens the store page.
    w.gc->menus.RateUs();
    EXPECT_EQ(w.hp.Prefs().GetInt("hasClickedRateApp", 0), 1);
    ASSERT_EQ(w.hp.Urls().opened.size(), 1u);
    EXPECT_EQ(w.hp.Urls().opened[0].rfind("https://play.google.com/store/apps/details?id=", 0), 0u);
    w.hp.Prefs().SetInt("NumOfGamesPlayed", 24);
    w.gc->menus.ShowRateAppOrMoreApps();
    EXPECT_FALSE(w.gc->isShowingRateApp);
}

TEST(Prompts, NoRatePromptWithoutAStorePage) {
    // The shipped editions name no store identifier: stars there would open nothing.
    MenuWorld w("europe", 0.5f);
    ASSERT_TRUE(w.gc->menus.StorePageAddress().empty());
    w.hp.Prefs().SetInt("NumOfGamesPlayed", 11);
    w.gc->menus.ShowRateAppOrMoreApps();
    EXPECT_FALSE(w.gc->isShowingRateApp);
    EXPECT_FALSE(w.Find("m4_RateApp_Image")->ActiveSelf());
    w.gc->menus.RateUs();
    EXPECT_TRUE(w.hp.Urls().opened.empty());
    EXPECT_EQ(w.hp.Prefs().GetInt("hasClickedRateApp", 0), 0);
}

// The privacy button opens the edition's privacy page; an edition that names none (the
// shipped ones) shows no button, which would answer a tap with nothing.
TEST(Settings, ThePrivacyButtonOpensThePrivacyPageOrIsNotShown) {
    {
        MenuWorld w("states", 1.f);
        w.Tap("SettingsButton");
        w.Wait(1);
        ASSERT_EQ(w.gc->currentMenu, 11);
        ASSERT_TRUE(w.Find("m11_Button_Analytics")->ActiveInHierarchy());
        ASSERT_TRUE(w.Tap("m11_Button_Analytics"));
        w.Wait(0.5f);
        ASSERT_EQ(w.hp.Urls().opened.size(), 1u);
        EXPECT_EQ(w.hp.Urls().opened[0], "https://example.org/privacy");
    }
    {
        MenuWorld w("europe", 1.f);
        ASSERT_TRUE(w.gc->menus.PrivacyPageAddress().empty());
        w.Tap("SettingsButton");
        w.Wait(1);
        ASSERT_EQ(w.gc->currentMenu, 11);
        EXPECT_FALSE(w.Find("m11_Button_Analytics")->ActiveInHierarchy());
        EXPECT_TRUE(w.Find("m11_Button_ChangeLanguage")->ActiveInHierarchy());
    }
}

TEST(Prompts, UsageEventsCarryTheirParameters) {
    MenuWorld w;
    auto* sink = w.hp.RecordedEvents();
    ASSERT_NE(sink, nullptr);
    w.gc->gameMode = "Custom";
    w.gc->gameType = "MC";
    w.gc->currentQuestionTopic = Topics::flagImg;
    w.gc->currentAnswerTopic = Topics::capitalName;
    w.gc->menus.SendQuizEventToAnalytics(true);
    w.gc->gameMode = "Standard";
    w.gc->gameType = "Locations";
    w.gc->currentStandardQuestionTopicString = "name";
    w.gc->menus.SendQuizEventToAnalytics(false);
    w.gc->gameMode = "";
    w.gc->menus.SendQuizEventToAnalytics(true); // no mode: no event
    ASSERT_EQ(sink->events.size(), 2u);
    EXPECT_EQ(sink->events[0].name, "startCustom");
    EXPECT_EQ(sink->events[0].parameters, (engine::EventParameters{{"gameType", "MC"},
                                                                   {"questionTopic", "flagImg"},
                                                                   {"answerTopic", "capitalName"},
                                                                   {"language", "English"}}));
    EXPECT_EQ(sink->events[1].name, "endStandard");
    EXPECT_EQ(sink->events[1].parameters,
              (engine::EventParameters{
                  {"gameType", "Locations"}, {"questionTopic", "name"}, {"language", "English"}}));
}

TEST(Prompts, CountersCountUp) {
    MenuWorld w("states", 0.1f);
    w.gc->menus.IncreaseNumOfGamesStarted();
    w.gc->menus.IncreaseNumOfGamesStarted();
    w.gc->menus.IncreaseNumOfGamesPlayed();
    EXPECT_EQ(w.hp.Prefs().GetInt("NumOfGamesStarted", 0), 2);
    EXPECT_EQ(w.hp.Prefs().GetInt("NumOfGamesPlayed", 0), 1);
}

} // namespace
