// A stand-in host for driver tests: a scene built in code, a frame counter, a simple
// topmost-image hit test in place of the engine's input path, a fake pager that turns
// on horizontal swipes, and recorders the tests fill by hand.
#pragma once

#include "app/driver/DriverHost.h"
#include "engine/Components.h"
#include "engine/Node.h"

#include <map>
#include <memory>
#include <string>

namespace drivertest {

// Marks a node as a paged scroller for FakeHost.
class FakePager : public engine::ComponentOf<FakePager> {
public:
    int page = 0;
    int pageCount = 3;
    bool enabled = true;
    int settleFrames = 0;    // frames left until the snap ends
    bool hideOnTurn = false; // a menu that leaves when its pager turns
};

class MapPrefs : public engine::PreferenceStore {
public:
    std::map<std::string, std::string> values; // already in Describe's form
    int GetInt(const std::string&, int d) const override { return d; }
    float GetFloat(const std::string&, float d) const override { return d; }
    std::string GetString(const std::string&, const std::string& d) const override { return d; }
    void SetInt(const std::string& k, int v) override { values[k] = "int:" + std::to_string(v); }
    void SetFloat(const std::string& k, float) override { values[k] = "float:?"; }
    void SetString(const std::string& k, const std::string& v) override {
        values[k] = "string:" + v;
    }
    bool HasKey(const std::string& k) const override { return values.count(k) > 0; }
    void DeleteKey(const std::string& k) override { values.erase(k); }
    std::string Describe(const std::string& k) const override {
        auto it = values.find(k);
        return it == values.end() ? std::string() : it->second;
    }
};

class FakeHost : public driver::DriverHost {
public:
    FakeHost();

    engine::Node* Root() override { return root.get(); }
    void RunFrame(float dt) override;
    bool HasTouchInput() const override { return touch; }
    void TouchDown(int finger, engine::Vec2 world) override;
    void TouchMove(int finger, engine::Vec2 world) override;
    void TouchUp(int finger, engine::Vec2 world) override;
    engine::Node* PressTarget() const override { return pressTarget; }
    bool HasPagers() const override { return touch; }
    std::optional<driver::PagerState> Pager(engine::Node* node) const override;
    engine::PreferenceStore* Prefs() override { return &prefs; }
    std::optional<std::vector<engine::UsageEvent>> Events() const override { return events; }
    std::optional<std::vector<std::string>> Sounds() const override { return sounds; }
    std::optional<std::vector<std::string>> Urls() const override { return urls; }

    // The topmost shown node with an enabled image under a world point.
    engine::Node* HitTest(engine::Vec2 world) const;

    std::unique_ptr<engine::Node> root;
    bool touch = true;
    int frames = 0;
    float lastDt = 0;
    std::map<std::string, int> clicks; // button name -> clicks
    std::vector<std::string> log;      // "down 0 x y", "move ...", "up ...", "frame"
    engine::Node* pressTarget = nullptr;
    MapPrefs prefs;
    std::vector<engine::UsageEvent> events;
    std::vector<std::string> sounds, urls;

private:
    std::map<int, engine::Vec2> downAt_;
    std::map<int, engine::Node*> downOn_;
};

} // namespace drivertest
