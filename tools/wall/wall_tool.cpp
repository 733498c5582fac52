// wall_tool CONTENT_DIR LEVEL [--wall ID] [--check]
// Lays out the level-end wall of content/scenes/LEVEL.json from its EndGameManager's settings and writes the blocks
// into the file. --check prints what would change and leaves the file as it is.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "common/ToolFiles.h"
#include "wall/WallSceneWriter.h"

namespace fs = std::filesystem;

namespace {
int Usage() {
    std::cerr << "usage: wall_tool CONTENT_DIR LEVEL [--wall ID] [--check]\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    fs::path root = argv[1];
    std::string level = argv[2], wallId;
    bool check = false;
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--wall" && i + 1 < argc) wallId = argv[++i];
        else if (a == "--check") check = true;
        else return Usage();
    }
    fs::path file = root / "scenes" / (level + ".json");
    std::optional<std::string> text = tool_files::ReadWholeFile(file);
    if (!text) {
        std::cerr << file.string() << ": cannot read the level file\n";
        return 1;
    }
    wall::ContentReader content{[&](const std::string& n) { return tool_files::FindContentFile(root, "templates", n); },
                                [&](const std::string& n) { return tool_files::FindContentFile(root, "assets", n); }};
    wall::SceneWriteResult r = wall::WriteWall(*text, "scenes/" + level + ".json", content, wallId);
    if (!r.ok) {
        for (const std::string& e : r.errors) std::cerr << e << "\n";
        return 1;
    }
    std::cout << "scenes/" << level << ".json: " << r.removed << " old wall pieces removed, " << r.pieces
              << " written, " << r.files.size() << " fill materials\n";
    if (check) return 0;
    for (const wall::GeneratedFile& f : r.files)
        if (!tool_files::WriteReplacing(root / f.path, f.text)) return 1;
    return tool_files::WriteReplacing(file, r.text) ? 0 : 1;
}
