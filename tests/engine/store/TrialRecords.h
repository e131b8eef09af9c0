// The records a trial writes: what one finished quiz leaves in the store (a high score,
// the level limit, ten answer histories with their fractions, the counters) plus a
// setting, all derived from the record's number so a reader can tell exactly which
// records a store holds.
#pragma once

#include "engine/Preferences.h"

#include <cstdlib>
#include <string>

namespace storetrial {

inline int TrialCount(const char* variable, int fallback) {
    const char* v = std::getenv(variable);
    return v && *v ? std::atoi(v) : fallback;
}

// Writes record n (n >= 1) as the game would at the end of a level.
inline void WriteRecord(engine::PreferenceStore& s, int n) {
    const std::string level = "Lvl" + std::to_string(1 + n % 6);
    s.SetString("Standard:" + level + ":1:HighScore",
                std::to_string(n) + ":0:" + std::to_string(100 + n));
    s.SetInt("LevelLimit:Standard:MC:Random", 1 + n % 7);
    for (int q = 0; q < 10; ++q) {
        const std::string key = "mapImg:name:R" + std::to_string((n * 10 + q) % 60) + ":Ans";
        s.SetString(key, std::string(n % 2 ? "1:" : "0:") + "1:0:");
        s.SetFloat(key + "~float", static_cast<float>(n % 3) / 3);
        s.SetFloat(key + "~float~5", static_cast<float>(n % 5) / 5);
    }
    s.SetInt("isSoundEnabled", n % 2);
    s.SetInt("NumOfGamesStarted", n);
    s.SetInt("NumOfGamesPlayed", n);
}

// The record number a store holds (0: none), or -1 when its values do not match what
// WriteRecord leaves for that number: a half-written or mixed state.
inline int RecordHeld(const engine::PreferenceStore& s) {
    if (!s.HasKey("NumOfGamesPlayed")) return 0;
    const int n = s.GetInt("NumOfGamesPlayed");
    const std::string level = "Lvl" + std::to_string(1 + n % 6);
    if (n < 1 || s.GetInt("NumOfGamesStarted") != n ||
        s.GetString("Standard:" + level + ":1:HighScore") !=
            std::to_string(n) + ":0:" + std::to_string(100 + n) ||
        s.GetInt("LevelLimit:Standard:MC:Random") != 1 + n % 7 ||
        s.GetInt("isSoundEnabled", -1) != n % 2)
        return -1;
    for (int q = 0; q < 10; ++q) {
        const std::string key = "mapImg:name:R" + std::to_string((n * 10 + q) % 60) + ":Ans";
        if (s.GetString(key) != std::string(n % 2 ? "1:" : "0:") + "1:0:") return -1;
    }
    return n;
}

} // namespace storetrial
