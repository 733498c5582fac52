#pragma once
// Writes the level-end wall into a level file: finds the object with the EndGameManager, reads its layout settings,
// removes the blocks of an earlier layout (keeping child 0, the first child tagged "Highscore" and what follows it)
// and appends the new blocks as template instances with their health and fill colour.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wall {

struct SceneWriteResult {
    bool ok = false;
    std::vector<std::string> errors;
    std::string text;  // the rewritten level file
    int pieces = 0;
    int removed = 0;
};

// readTemplate(name) returns the text of templates/<name>.json, or nothing when there is no such file.
using TemplateReader = std::function<std::optional<std::string>(const std::string& name)>;

// wallId picks the wall by its id when the level has several.
SceneWriteResult WriteWall(const std::string& sceneText, const std::string& fileName, const TemplateReader& readTemplate,
                           const std::string& wallId = "");

}  // namespace wall
