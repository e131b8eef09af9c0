// The menus' share of the controller: node arrays and menu bookkeeping.
#pragma once

struct MenuState {};
