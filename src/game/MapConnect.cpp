#include "game/MapConnect.h"

#include "game/GameController.h"
#include "game/map/FindOnMap.h"
#include "game/map/MapInstance.h"
#include "game/map/MapZoom.h"
#include "game/map/OutlineThickness.h"

void ConnectMapDisplay(GameController& gc) {
    MenuState::MapDisplay& map = gc.menus.mapDisplay;
    map.registerBehaviours = [](engine::BehaviourRegistry& r) { RegisterMapBehaviours(r); };
    map.slotsBuilt = [&gc] {
        MapSlotsBuilt(gc.map);
        ConnectMagnifierButtons(gc.map);
        ConnectFindOnMap(gc.map);
    };
    map.switchMapsBetweenMenuSevenAndQuiz = [&gc](bool toQuiz) {
        SwitchMapsBetweenMenuSevenAndQuiz(gc.map, toQuiz);
    };
    map.switchMapBetweenMenuSevenAndMoreInfo = [&gc](bool toMoreInfo) {
        SwitchMapBetweenMenuSevenAndMoreInfo(gc.map, toMoreInfo);
    };
    map.resetOutlineScaleFactors = [&gc] { ResetOutlineScaleFactors(gc.map); };
    map.resetLocationsOutlineScale = [&gc] {
        auto& list = gc.maps.outlineThicknessControllers;
        if (list.size() == 7) list.back()->ResetOutlineScaleFactor();
    };
    map.resetMenu7MapZooms = [&gc] { ResetAllMapZoomScalesForMenu7(gc.map); };
    map.showDetailsMapRegion = [&gc](const Region& region) {
        ShowDetailsMapRegion(gc.map, region);
    };
    map.zoomDetailsMapOntoRegion = [&gc] { Click_Info_ZoomButton(gc.map, false); };
    map.setLocationsPinchZoom = [&gc](bool on) { SetLocationsPinchZoom(gc.map, on); };
    map.startLocationsQuestions = [&gc] {
        if (gc.platform.sequences)
            gc.platform.sequences->Start(NewQuestionLocationsQuiz(gc.map),
                                         "NewQuestionLocationsQuiz");
    };
}
