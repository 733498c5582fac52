#pragma once
// Writes the level-end wall into a level file: finds the object with the EndGameManager, reads its layout settings,
// removes the blocks of an earlier layout (keeping child 0, the first child tagged "Highscore" and what follows it)
// and appends the new blocks as template instances with their health and fill colour.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wall {

// A content file the layout needs besides the level: the fill material of one wall colour.
struct GeneratedFile {
    std::string path;  // relative to the content root: "assets/wall/WallFill_FF3B30FF.json"
    std::string text;
};

struct SceneWriteResult {
    bool ok = false;
    std::vector<std::string> errors;
    std::string text;  // the rewritten level file
    std::vector<GeneratedFile> files;
    int pieces = 0;
    int removed = 0;
};

// Reads content by name: templates/**/<name>.json and assets/**/<name>.json; nothing when there is no such file.
struct ContentReader {
    std::function<std::optional<std::string>(const std::string& name)> readTemplate;
    std::function<std::optional<std::string>(const std::string& name)> readAsset;
};

// The name of the fill material of a colour given as [r, g, b, a] in 0..1: "WallFill_" and the colour in hex.
std::string FillMaterialName(const std::vector<float>& rgba);

// wallId picks the wall by its id when the level has several.
SceneWriteResult WriteWall(const std::string& sceneText, const std::string& fileName, const ContentReader& content,
                           const std::string& wallId = "");

}  // namespace wall
