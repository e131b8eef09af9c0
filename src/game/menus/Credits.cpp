// Menu 8, the credits: one entry per credited picture of the edition (its picture, the
// author and the licence, whose deed page a tap opens), then the sources of the
// edition's data (its CREDITS.json) and those of the program's own fonts, sounds and
// drawings (assets/credits.json), so what is owed to each source is shown to players,
// in their language around the sources' and licences' own names.
#include "engine/Components.h"
#include "engine/InputLimits.h"
#include "engine/Log.h"
#include "engine/Scroll.h"
#include "game/menus/InterfaceSteps.h"
#include "game/menus/MenuNodes.h"
#include "game/menus/MenuState.h"
#include "game/menus/TextsGameTranslations.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

using menus_detail::Find;
using menus_detail::SetActive;
using menus_detail::SetPicture;
using menus_detail::SetText;

// The credits file at `path`; null when there is none. One that is there but cannot be
// read, or holds no list of sources, is logged: the credits it owes would be missing
// from the menu without a word.
nlohmann::json ReadCredits(const std::string& path) {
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
    if (!doc.is_array()) {
        engine::Log("credits: " + path + " holds no list of sources; its sources are not credited");
        return nlohmann::json();
    }
    return doc;
}

// One source of a credits file; an entry without a source or a licence is left out.
std::optional<MenuState::SourceCredit> ReadSource(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    auto text = [](const nlohmann::json& o, const char* key) {
        auto it = o.find(key);
        return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    MenuState::SourceCredit credit{text(j, "what"), text(j, "source"), {}};
    if (auto it = j.find("licence"); it != j.end() && it->is_array())
        for (const auto& l : *it) {
            if (!l.is_object()) continue;
            MenuState::SourceCredit::Licence licence{
                text(l, "name"), text(l, "words"), text(l, "of"), {}};
            if (auto r = l.find("regions"); r != l.end() && r->is_array())
                for (const auto& code : *r)
                    if (code.is_string()) licence.regions.push_back(code.get<std::string>());
            if (!licence.name.empty() || !licence.words.empty())
                credit.licences.push_back(std::move(licence));
        }
    if (credit.source.empty() || credit.licences.empty()) return std::nullopt;
    return credit;
}

void ReadSources(const std::string& path, std::vector<MenuState::SourceCredit>& out) {
    const nlohmann::json list = ReadCredits(path); // null: none, or logged
    if (!list.is_array()) return;
    for (const auto& entry : list)
        if (auto credit = ReadSource(entry))
            out.push_back(std::move(*credit));
        else
            engine::Log("credits: an entry of " + path + " lacks its source or licence");
}

} // namespace

std::vector<MenuState::SourceCredit> MenuState::DataSourceCredits() const {
    std::vector<SourceCredit> out;
    if (!edition.editionDir.empty()) ReadSources(edition.editionDir + "/CREDITS.json", out);
    ReadSources(assetsDir + "/credits.json", out);
    return out;
}

std::string MenuState::SourceLicenceText(const SourceCredit& credit) const {
    auto words = [this](const std::string& key) {
        return gameTranslations ? gameTranslations->T(key) : std::string();
    };
    std::string line;
    for (const SourceCredit::Licence& l : credit.licences) {
        // A table without the words keeps the key, so the line never goes blank.
        std::string part = l.words.empty() ? l.name : words(l.words);
        if (part.empty()) part = l.words;
        std::string whose = l.of;
        for (const std::string& code : l.regions) {
            auto region = edition.regionsDict.find(code);
            const std::string name =
                region != edition.regionsDict.end() ? play.TextOf(region->second->regionNames) : "";
            if (!whose.empty()) whose += ", ";
            whose += name.empty() ? code : name;
        }
        if (!whose.empty()) part += " (" + whose + ")";
        if (!line.empty()) line += " \u00b7 ";
        line += part;
    }
    return line;
}

void MenuState::ChangeSourceTexts() {
    for (const ShownSource& shown : shownSources) {
        if (shown.caption) {
            const std::string what =
                gameTranslations ? gameTranslations->T(shown.credit.what) : std::string();
            shown.caption->text = what;
            shown.caption->node->SetActive(!what.empty());
        }
        if (shown.licence) shown.licence->text = SourceLicenceText(shown.credit);
    }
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
    shownSources.clear();
    for (const SourceCredit& source : sources) {
        engine::Node* entry = engine::Node::Instantiate(*templ, list);
        entry->name = "m8_Source";
        auto texts = entry->GetInChildren<engine::Text>(engine::Hidden::Include);
        if (texts.size() < 3) continue;
        // No picture and no link: what the source gave on top, as a picture's caption
        // is, the source across the entry, its licences below.
        SetActive(entry->Find("m8_Attribution_Picture"), false);
        SetActive(entry->Find("m8_Attribution_Logo"), false);
        if (auto* backing = texts[2]->node->Get<engine::Image>()) backing->enabled = false;
        texts[0]->node->name = "m8_Source_Caption";
        texts[0]->node->localPosition = {0, 125, 0};
        texts[0]->node->size = {900, 56};
        texts[1]->node->name = "m8_Source_Source";
        texts[1]->node->localPosition = {0, 35, 0};
        texts[1]->node->size = {900, 120};
        texts[1]->text = source.source;
        texts[2]->node->name = "m8_Source_Licence";
        texts[2]->node->localPosition = {0, -95, 0};
        texts[2]->node->size = {900, 130};
        texts[2]->color = {1, 1, 1, 0.85f};
        if (auto* b = texts[2]->node->Get<engine::Button>()) b->interactable = false;
        shownSources.push_back({source, texts[0], texts[2]});
        total += h;
    }
    ChangeSourceTexts();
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
