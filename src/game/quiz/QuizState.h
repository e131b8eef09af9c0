// The quiz engine's share of the controller: configuration and run state.
#pragma once

#include "game/quiz/Topic.h"

struct QuizState {};
