// content_check [CONTENT_DIR]: checks the whole content folder (build list, project settings, every scene, template
// and data asset) with every class of the game, and the game's rule for its level scenes. Prints each problem as
// "file: JSON path: what is wrong" and exits 1 when there is one.
#include <filesystem>
#include <iostream>

#include "framework/LevelScenesCheck.h"
#include "platform/content/BuildList.h"
#include "platform/content/ContentCheck.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: content_check [CONTENT_DIR]\n";
        return 2;
    }
    const std::filesystem::path root = argc == 2 ? argv[1] : "content";
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        std::cerr << root.string() << ": not a content folder\n";
        return 2;
    }
    platform::ContentCheck::Counts counts;
    platform::ContentErrors errors = platform::ContentCheck::Run(root, &counts);
    platform::ContentErrors listErrors;
    if (std::optional<platform::BuildList> list = platform::BuildList::Load(root, listErrors))
        LevelScenesCheck::Run(*list, errors);
    for (const std::string& line : errors.lines()) std::cerr << line << "\n";
    std::cout << "checked " << counts.scenes << " scene(s), " << counts.templates << " template(s), " << counts.assets
              << " asset file(s): " << errors.size() << " problem(s)\n";
    return errors.empty() ? 0 : 1;
}
