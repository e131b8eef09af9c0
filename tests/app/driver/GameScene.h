// The shipped game started headless under the driver, for scene tests: one session, the
// game on it and a driver that answers as the scripts' driver does.
#pragma once

#include "app/GameStart.h"
#include "app/Session.h"
#include "app/driver/Driver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

struct GameSceneOptions {
    std::string prefsFile;                                   // empty: a store in memory
    std::shared_ptr<engine::PreferenceFileOps> prefsFileOps; // null: the system's files
    float dt = 1.0f / 60.0f;
    std::uint32_t seed = 7;
    std::string edition = GEOQUIZ_ROOT "/editions/europe";
    int memoryMB = 0; // the device's memory; 0 keeps the headless device's own
};

class GameScene {
public:
    explicit GameScene(const GameSceneOptions& o) {
        app::SessionConfig c;
        c.prefsFile = o.prefsFile;
        c.prefsFileOps = o.prefsFileOps;
        c.seed = o.seed;
        c.dt = o.dt;
        c.pictureDirs = {GEOQUIZ_ROOT "/assets", o.edition};
        c.fontDir = GEOQUIZ_ROOT "/assets/fonts";
        session_ = std::make_unique<app::Session>(c);
        if (o.memoryMB > 0) session_->Headless().device.systemMemoryMB = o.memoryMB;
        app::GamePaths paths{GEOQUIZ_ROOT "/assets", o.edition,
                             GEOQUIZ_ROOT "/assets/strings/GameStrings.csv"};
        std::string error;
        game_ = app::StartGame(session_->Headless().Services(), *session_->Root(), paths, error);
        if (!game_) ADD_FAILURE() << error;
        driver_ = std::make_unique<driver::Driver>(*session_, game_ ? game_->hooks.get() : nullptr,
                                                   out_, driver::DriverOptions{o.dt});
    }
    ~GameScene() {
        driver_.reset();
        game_.reset();
        session_.reset();
    }
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    // Runs one driver line, which must not fail, and gives what it printed.
    std::string Run(const std::string& line) {
        out_.str("");
        out_.clear();
        driver::Outcome o = driver_->RunLine(line);
        EXPECT_NE(o.kind, driver::Outcome::Kind::Error) << line << ": " << o.reason;
        return out_.str();
    }

protected:
    std::ostringstream out_;
    std::unique_ptr<app::Session> session_;
    std::unique_ptr<app::Game> game_;
    std::unique_ptr<driver::Driver> driver_;
};
