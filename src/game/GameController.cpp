// The controller's start: the menus find their nodes, then the content starts.
#include "game/GameController.h"

#include "game/menus/InterfaceSteps.h"
#include "game/quizscreen/FindOnMap.h"
#include "game/quizscreen/QuizScreen.h"

void GameController::Start(engine::Node* screen) {
    ConnectQuizScreen(*this);
    menus.InitializeMenuNodes(screen);
    menus.ConnectMenuButtons();
    menus.ControllerStart();
    StartWithContent(menus);
    ConnectFindOnMap(*this); // its map slot is made by the content start
    InitializeQuizScreen(*this);
}
