// Connects the map display to the menus: the behaviours of the map template, the lists
// after the slots are made, the placement switches on menu changes and menu 7's reset
// of the level maps' zoom. The controller calls it before the game starts.
#pragma once

class GameController;

void ConnectMapDisplay(GameController& gc);
