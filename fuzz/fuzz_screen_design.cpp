// The screen design (scene-file) reader, as the game loads assets/screen/GameScreen.json
// and --scene files: every picture name resolves to a small picture, every behaviour the
// interface registers is known. Before it, the fast JSON reader against the library's
// parser: whatever it takes, the library takes as the very same value.
#include "engine/InputLimits.h"
#include "engine/Picture.h"
#include "engine/SceneFile.h"
#include "game/ui/InterfaceHelpers.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>

namespace {

class AnyPicture : public engine::PictureLibrary {
public:
    engine::PictureRef FindPicture(const std::string& name) override {
        if (name.empty() || name[0] == '!') return nullptr; // some names stay unknown
        static auto picture = [] {
            auto p = std::make_shared<engine::Picture>();
            p->name = "fuzz";
            p->width = p->height = 2;
            p->rgba.assign(16, 255);
            return p;
        }();
        return picture;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::BehaviourRegistry behaviours = [] {
        engine::BehaviourRegistry r;
        RegisterInterfaceBehaviours(r);
        return r;
    }();
    AnyPicture pictures;
    std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json fast;
    if (engine::ParseJsonFast(text, fast)) {
        // The dump tells the number kinds apart (1, 1.0) and keeps -0.0.
        nlohmann::json slow = nlohmann::json::parse(text, nullptr, false);
        if (slow.is_discarded() || slow.dump() != fast.dump()) std::abort();
    }
    engine::SceneLoadResult result = engine::ParseScene(text, "GameScreen.json", {&pictures, &behaviours});
    if (!result.Ok() && engine::FirstSceneError(result.errors).empty()) std::abort();
    return 0;
}
