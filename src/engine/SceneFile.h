// The scene-file loader: screen designs and map templates (JSON, described in
// docs/screen-design-format.md) become node trees with their components. Pictures are
// found through a PictureLibrary, game components through a BehaviourRegistry.
// Problems are collected as "<file>: <json path>: <reason>" lines; loading never throws.
#pragma once

#include "engine/Components.h"
#include "engine/Node.h"
#include "engine/Picture.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Resolves picture and symbol-sheet names; null when the name is unknown.
class PictureLibrary {
public:
    virtual ~PictureLibrary() = default;
    virtual PictureRef FindPicture(const std::string& name) = 0;
    virtual std::shared_ptr<const SymbolSheet> FindSymbolSheet(const std::string& /*name*/) {
        return nullptr;
    }
};

// A fixed table of pictures and sheets (tests, tools, small programs).
class MapPictureLibrary : public PictureLibrary {
public:
    std::map<std::string, PictureRef> pictures;
    std::map<std::string, std::shared_ptr<const SymbolSheet>> sheets;
    PictureRef FindPicture(const std::string& name) override;
    std::shared_ptr<const SymbolSheet> FindSymbolSheet(const std::string& name) override;
};

// Maps a behaviour name used in scene files to a factory of the game's component.
class BehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    void Register(const std::string& name, Factory factory) {
        factories_[name] = std::move(factory);
    }
    template <class T> void Register(const std::string& name) {
        Register(name, [] { return std::make_unique<T>(); });
    }
    bool Has(const std::string& name) const { return factories_.count(name) != 0; }
    std::unique_ptr<Component> Make(const std::string& name) const;

private:
    std::map<std::string, Factory> factories_;
};

// One change of a named layout: every node called one of `nodes` (the first of that
// name in the tree) gets the parts that are set.
struct LayoutEdit {
    std::vector<std::string> nodes;
    std::optional<float> heightFromParent; // size.y = parent's size.y + this
    std::optional<Vec2> moveBy;            // added to the local x and y
    std::optional<Vec2> position;          // local x and y (depth kept)
    std::optional<Vec2> size;
};
using Layout = std::vector<LayoutEdit>;

// Applies a layout to the tree under `root`; names not found are skipped.
void ApplyLayout(Node& root, const Layout& layout);

struct Scene {
    std::unique_ptr<Node> root;
    std::map<std::string, std::unique_ptr<Node>> templates; // parentless, never started
    std::map<std::string, Color> colors;                    // the design colours
    std::map<std::string, Layout> layouts;                  // named layout changes
    std::map<std::string, PictureRef> shapes;               // "shape:<id>" pictures by id

    const Node* Template(const std::string& name) const;
    // A copy of the named template under `parent`; null when either is missing.
    Node* Instantiate(const std::string& name, Node* parent, int index = -1) const;
    Color ColorOr(const std::string& name, Color fallback) const;
};

struct SceneLoadResult {
    Scene scene;
    std::vector<std::string> errors;
    bool Ok() const { return errors.empty(); }
};

struct SceneSources {
    PictureLibrary* pictures = nullptr;
    const BehaviourRegistry* behaviours = nullptr;
};

// `fileLabel` names the file in messages. Whatever is valid is built even when there
// are errors, so a caller may show a partial screen; a shipped screen must load clean.
SceneLoadResult ParseScene(const std::string& text, const std::string& fileLabel,
                           SceneSources sources);
// The same from a document already parsed (within the nesting limit), so that a caller
// that reads the JSON itself does not parse it twice.
SceneLoadResult BuildScene(const nlohmann::json& doc, const std::string& fileLabel,
                           SceneSources sources);
SceneLoadResult LoadSceneFile(const std::string& path, SceneSources sources);

// The report of a failed load on one line: the first error, then "(and N more)" when
// there are more; empty when there is none.
std::string FirstSceneError(const std::vector<std::string>& errors);

// Colour text of the format: "#RRGGBB" or "#RRGGBBAA"; false when malformed.
bool ParseHexColor(const std::string& text, Color& out);

} // namespace engine
