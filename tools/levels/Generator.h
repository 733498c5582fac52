#pragma once
// The level generator: from the level descriptions (tools/levels/levels.json) it writes every level scene
// ("scenes/Level N.json", with the level-end wall laid out by the wall-layout tool), the wall's fill materials, the
// gallery scene and the build list. Output depends only on the descriptions and the content it reads, so a second
// run writes the same bytes.
#include <string>
#include <vector>

#include "levels/ContentFolder.h"

namespace levels {

struct OutputFile {
    std::string path;  // relative to the content root
    std::string text;
};

struct GenerateResult {
    bool ok = false;
    std::vector<std::string> errors;
    std::vector<std::string> notes;  // worth reading, not wrong
    std::vector<OutputFile> files;
};

GenerateResult Generate(const std::string& descriptionText, const std::string& descriptionFile,
                        const ContentFolder& content);

}  // namespace levels
