// Loads an edition exactly as start-up does and reports the outcome in one line.
#include "game/content/EditionCheck.h"

#include "game/content/RegionsGenerator.h"

int CheckEdition(const std::string& editionDir, const std::string& stringsTable,
                 std::ostream& out) {
    EditionSource source;
    source.editionDir = editionDir;
    source.stringsTablePath = stringsTable;
    source.pictureCheck = PictureCheck::Decode;
    EditionLoadResult result = LoadEdition(source);
    if (!result.ok()) {
        out << result.error->Line() << "\n";
        return 2;
    }
    const Edition& content = *result.content;
    // The game plays such an edition, but a check that called it sound would hide the
    // slip (a region kind with no words for it).
    if (!content.doubtful.empty()) {
        out << content.doubtful.front().Line() << "\n";
        return 2;
    }
    out << "edition ok: " << content.regions.size() << " regions, " << content.numOfLevelsStandard
        << " levels, " << content.regionGroups.size() << " groups, languages ";
    for (size_t i = 0; i < content.languages.size(); ++i)
        out << (i ? "," : "") << content.languages[i];
    out << "\n";
    return 0;
}
