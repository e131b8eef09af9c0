// Menu 8, the credits: one entry per credited picture of the edition (its picture, the
// author and the licence, whose deed page a tap opens), then the sources of the
// edition's data from its PROVENANCE.json and those of the program's own fonts and
// sounds (assets/credits.json), so what is owed to each source is shown to players.
#include "engine/Components.h"
#include "engine/InputLimits.h"
#include "engine/Log.h"
#include "engine/Scroll.h"
#include "game/menus/InterfaceSteps.h"
#include "game/menus/MenuNodes.h"
#include "game/menus/MenuState.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using menus_detail::Find;
using menus_detail::SetActive;
using menus_detail::SetPicture;
using menus_detail::SetText;

// The credits file at `path`; null when there is none. One that is there but cannot be
// read, or holds no credits of the form `wanted` says, is logged: the credits it owes
// would be missing from the menu without a word.
nlohmann::json ReadCredits(const std::string& path, const char* wanted,
                           bool (*wellFormed)(const nlohmann::json&)) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return nlohmann::json();
    std::string text, error;
    nlohmann::json doc;
    int line = 0, column = 0;
    if (!engine::ReadInputFile(path, text, error)) {
        engine::Log("credits: cannot read " + path + ": " + error);
        return nlohmann::json();
    }
    if (!engine::ParseJsonLimited(text, doc, line, column, error)) {
        engine::Log("credits: " + path + ":" + std::to_string(line) + ":" + std::to_string(column) +
                    ": " + error);
        return nlohmann::json();
    }
    if (!wellFormed(doc)) {
        engine::Log("credits: " + path + " holds no " + wanted + "; its sources are not credited");
        return nlohmann::json();
    }
    return doc;
}

bool HasPackages(const nlohmann::json& j) {
    return j.is_object() && j.contains("packages") && j["packages"].is_object();
}

bool IsList(const nlohmann::json& j) {
    return j.is_array();
}

bool MentionsPackage(const nlohmann::json& j, const std::string& package) {
    if (j.is_string()) return j.get<std::string>().find(package) != std::string::npos;
    if (j.is_array())
        for (const auto& v : j)
            if (v.is_string() && v.get<std::string>().find(package) != std::string::npos)
                return true;
    return false;
}

// Every record in the provenance whose source (or source notes) names `package` carries
// its licence beside it; the package's licence is the one most of them give (a notice
// covering several packages is outnumbered by the package's own records).
void CountLicences(const nlohmann::json& j, const std::string& package,
                   std::map<std::string, int>& counts) {
    if (j.is_object()) {
        auto licence = j.find("licence");
        if (licence != j.end() && licence->is_string())
            for (const auto& [key, value] : j.items())
                if (key != "licence" && key != "value" && MentionsPackage(value, package)) {
                    ++counts[licence->get<std::string>()];
                    break;
                }
        for (const auto& [key, value] : j.items())
            CountLicences(value, package, counts);
    } else if (j.is_array()) {
        for (const auto& value : j)
            CountLicences(value, package, counts);
    }
}

std::string LicenceOfPackage(const nlohmann::json& j, const std::string& package) {
    std::map<std::string, int> counts;
    CountLicences(j, package, counts);
    std::string best;
    int most = 0;
    for (const auto& [licence, n] : counts)
        if (n > most) {
            best = licence;
            most = n;
        }
    return best;
}

} // namespace

std::vector<MenuState::SourceCredit> MenuState::DataSourceCredits() const {
    std::vector<SourceCredit> out;
    const Edition* rg = &edition;
    if (!rg->editionDir.empty()) {
        const nlohmann::json provenance =
            ReadCredits(rg->editionDir + "/PROVENANCE.json", "\"packages\" object", HasPackages);
        if (provenance.is_object() && provenance.contains("packages") &&
            provenance["packages"].is_object())
            for (const auto& [key, value] : provenance["packages"].items()) {
                if (!value.is_string()) continue;
                const std::string package = value.get<std::string>();
                // The package's name is its first word ("region-flags 1.1.0").
                const std::string name = package.substr(0, package.find(' '));
                out.push_back({package, LicenceOfPackage(provenance, name)});
            }
    }
    const nlohmann::json own = ReadCredits(assetsDir + "/credits.json", "list of sources", IsList);
    if (own.is_array())
        for (const auto& entry : own)
            if (entry.is_object() && entry.value("source", "") != "")
                out.push_back({entry.value("source", ""), entry.value("licence", "")});
    return out;
}

void MenuState::InitializeAttributionObjects() {
    const Edition* rg = &edition;
    engine::Node* list = Find(*this, "m8_Scroll_Content");
    auto it = screenTemplates.find("m8_Attribution_Template");
    const engine::Node* templ = it != screenTemplates.end() ? it->second : nullptr;
    if (!list || !templ) {
        engine::Log("menu 8: the screen design lacks the credits list");
        return;
    }
    photographerTitles.clear();
    publicDomainTexts.clear();
    float h = 344;
    float total = 0;
    if (auto* grid = list->Get<engine::LayoutGrid>()) {
        h = grid->cellSize.y + grid->spacing.y;
        // The first entry keeps the same room below the list's top edge as lies between
        // entries; the last one's spacing keeps it at the bottom.
        total = grid->padding.y;
    }
    auto logoOf = [this](const Licence* licence) -> engine::PictureRef {
        if (!licence) return nullptr;
        if (licence->logo) return licence->logo;
        // The program's own marks: the public domain, attribution, share-alike.
        const std::string symbol = licence->url.empty()                               ? "pd"
                                   : licence->name.find("BY-SA") != std::string::npos ? "bysa"
                                                                                      : "by";
        auto* n = Find(*this, "Symbol_licence_" + symbol);
        auto* image = n ? n->Get<engine::Image>() : nullptr;
        return image ? image->picture : nullptr;
    };
    for (const auto& attribute : rg->regionAttributesWithAttributions) {
        if (!attribute || !attribute->attribution) continue;
        const Attribution& a = *attribute->attribution;
        engine::Node* entry = engine::Node::Instantiate(*templ, list);
        entry->name = "m8_Attribution";
        auto texts = entry->GetInChildren<engine::Text>(engine::Hidden::Include);
        engine::Node* picture = entry->Find("m8_Attribution_Picture");
        engine::Node* logo = entry->Find("m8_Attribution_Logo");
        if (texts.size() < 3 || !picture || !logo) continue;
        SetPicture(picture, attribute->image);
        photographerTitles.push_back(texts[0]);
        texts[1]->text = a.author;
        texts[2]->text = a.licence ? a.licence->name : "";
        SetPicture(logo, logoOf(a.licence.get()));
        // A licence with a deed page reads as a link and opens it; the public domain has
        // none, so its entry says only that and takes no tap.
        const bool link = a.licence && !a.licence->url.empty();
        if (!link) {
            if (a.licence) publicDomainTexts.push_back(texts[2]);
            texts[2]->color = {1, 1, 1, 0.85f};
            if (auto* backing = texts[2]->node->Get<engine::Image>()) backing->enabled = false;
        }
        for (engine::Node* n : {texts[2]->node, logo})
            if (auto* b = n->Get<engine::Button>()) {
                b->interactable = link;
                b->onClick = [this, n] {
                    lastPressedNode = n;
                    ClickLicence();
                };
            }
        total += h;
    }
    // The data sources follow under their own title.
    const auto sources = DataSourceCredits();
    if (!sources.empty()) {
        engine::Node* title = engine::Node::Instantiate(*templ, list);
        title->name = "m8_Sources";
        auto texts = title->GetInChildren<engine::Text>(engine::Hidden::Include);
        for (int i = 0; i < title->ChildCount(); ++i)
            SetActive(title->Child(i), false);
        if (!texts.empty()) {
            engine::Node* caption = texts[0]->node;
            caption->name = "m8_Sources_Title";
            caption->SetActive(true);
            caption->localPosition = {0, -40, 0};
            caption->size = {900, 120};
            texts[0]->fontSize = texts[0]->fontSizeMax = 64;
            texts[0]->color = {1, 1, 1, 1};
            texts[0]->alignment = engine::TextAlign::Center;
        }
        total += h;
    }
    for (const SourceCredit& source : sources) {
        engine::Node* entry = engine::Node::Instantiate(*templ, list);
        entry->name = "m8_Source";
        auto texts = entry->GetInChildren<engine::Text>(engine::Hidden::Include);
        if (texts.size() < 3) continue;
        // No picture and no link: the source across the entry, its licence below.
        SetActive(entry->Find("m8_Attribution_Picture"), false);
        SetActive(entry->Find("m8_Attribution_Logo"), false);
        if (auto* backing = texts[2]->node->Get<engine::Image>()) backing->enabled = false;
        SetActive(texts[0]->node, false);
        texts[1]->node->localPosition = {0, 50, 0};
        texts[1]->node->size = {900, 160};
        texts[1]->text = source.source;
        texts[2]->node->localPosition = {0, -95, 0};
        texts[2]->node->size = {900, 130};
        texts[2]->text = source.licence;
        texts[2]->color = {1, 1, 1, 0.85f};
        if (auto* b = texts[2]->node->Get<engine::Button>()) b->interactable = false;
        total += h;
    }
    list->size = {list->size.x, total};
}

void MenuState::ClickLicence() {
    engine::Node* pressed = lastPressedNode;
    const Edition* rg = &edition;
    if (!pressed || !pressed->Parent()) return;
    auto texts = pressed->Parent()->GetInChildren<engine::Text>(engine::Hidden::Include);
    if (texts.empty()) return;
    const std::string& name = texts.back()->text;
    for (const auto& licence : rg->licences)
        if (licence && licence->name == name) {
            // The public domain has no deed page: nothing opens.
            if (!licence->url.empty() && platform.urls) platform.urls->Open(licence->url);
            return;
        }
}
