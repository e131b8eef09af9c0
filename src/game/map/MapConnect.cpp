#include "game/map/MapConnect.h"

#include "game/GameController.h"
#include "game/map/MapInstance.h"
#include "game/map/MapZoom.h"
#include "game/map/OutlineThickness.h"

void ConnectMapDisplay(GameController& gc, StartInterfaceSteps& steps) {
    gc.menuHooks.registerMapBehaviours = [](engine::BehaviourRegistry& r) {
        RegisterMapBehaviours(r);
    };
    auto makeSlots = steps.setMapSlots;
    steps.setMapSlots = [&gc, makeSlots] {
        if (makeSlots) makeSlots();
        MapSlotsBuilt(gc);
        ConnectMagnifierButtons(gc);
    };
    steps.switchMapsBetweenMenuSevenAndQuiz = [&gc] {
        SwitchMapsBetweenMenuSevenAndQuiz(gc, false);
    };
    steps.resetLocationsOutlineScale = [&gc] {
        auto& list = gc.maps.outlineThicknessControllers;
        if (list.size() == 7) list.back()->ResetOutlineScaleFactor();
    };
    gc.menuHooks.switchMapsBetweenMenuSevenAndQuiz = [&gc](bool toQuiz) {
        SwitchMapsBetweenMenuSevenAndQuiz(gc, toQuiz);
    };
    gc.menuHooks.switchMapBetweenMenuSevenAndMoreInfo = [&gc](bool toMoreInfo) {
        SwitchMapBetweenMenuSevenAndMoreInfo(gc, toMoreInfo);
    };
    gc.menuHooks.resetOutlineScaleFactors = [&gc] { ResetOutlineScaleFactors(gc); };
    auto refreshMenu7 = gc.menuHooks.updateMenu7;
    gc.menuHooks.updateMenu7 = [&gc, refreshMenu7] {
        if (refreshMenu7) refreshMenu7();
        ResetAllMapZoomScalesForMenu7(gc);
    };
    gc.quizHooks.setAllAnswerMapsInactive = [&gc] { SetAllAnswerMapsInactive(gc); };
    gc.quizHooks.changeDisplayedOptionMap = [&gc](int index, Region* option) {
        if (option) ShowOptionMapRegion(gc, index, *option);
    };
}
