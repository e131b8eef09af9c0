// Plugs the map display into the start sequence and the menu and quiz flow: the
// behaviours of the map template, the lists after the slots are made, the placement
// switches on menu changes, the answer maps of a map-answer question, and menu 7's
// reset of the level maps' zoom.
#pragma once

class GameController;
struct StartInterfaceSteps;

void ConnectMapDisplay(GameController& gc, StartInterfaceSteps& steps);
