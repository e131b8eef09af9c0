// The controller's start: the menus find their nodes, then the content starts.
#include "game/GameController.h"

#include "game/MapConnect.h"
#include "game/menus/InterfaceSteps.h"
#include "game/quizscreen/QuizScreen.h"

void GameController::Start(engine::Node* screen, RegionsGenerator& edition) {
    ConnectMapDisplay(*this);
    ConnectQuizScreen(*this);
    menus.InitializeMenuNodes(screen);
    menus.ConnectMenuButtons();
    menus.ControllerStart();
    StartWithContent(menus, edition);
    InitializeQuizScreen(*this);
}
