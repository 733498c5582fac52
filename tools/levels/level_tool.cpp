// level_tool CONTENT_DIR DESCRIPTIONS [--check]
// Writes the level scenes, the gallery scene, the build list and the wall's fill materials into CONTENT_DIR from the
// level descriptions (tools/levels/levels.json). --check writes nothing and fails when a committed file differs from
// what the descriptions make, naming the files.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "common/ToolFiles.h"
#include "levels/Generator.h"

namespace fs = std::filesystem;

namespace {
int Usage() {
    std::cerr << "usage: level_tool CONTENT_DIR DESCRIPTIONS [--check]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) return Usage();
    bool check = argc == 4;
    if (check && std::string(argv[3]) != "--check") return Usage();
    fs::path root = argv[1], descriptions = argv[2];
    std::optional<std::string> text = tool_files::ReadWholeFile(descriptions);
    if (!text) {
        std::cerr << descriptions.string() << ": cannot read the level descriptions\n";
        return 1;
    }
    levels::ContentFolder content(root);
    levels::GenerateResult r = levels::Generate(*text, descriptions.filename().string(), content);
    for (const std::string& n : r.notes) std::cerr << "note: " << n << "\n";
    if (!r.ok) {
        for (const std::string& e : r.errors) std::cerr << e << "\n";
        return 1;
    }
    int stale = 0;
    for (const levels::OutputFile& f : r.files) {
        std::optional<std::string> old = content.Read(f.path);
        if (old && *old == f.text) continue;
        // Fill materials are shared by every wall of that colour, whoever laid it out: never rewrite another's.
        if (old && f.path.rfind("assets/wall/", 0) == 0) {
            std::cerr << f.path << " exists with other values; give the wall a colour of its own\n";
            return 1;
        }
        if (check) {
            std::cerr << f.path << (old ? " differs from" : " is missing from") << " what the descriptions make\n";
            ++stale;
        } else if (!tool_files::WriteReplacing(root / f.path, f.text)) {
            return 1;
        } else {
            std::cout << "wrote " << f.path << "\n";
        }
    }
    if (stale) {
        std::cerr << stale << " file(s) out of date: run level_tool " << root.string() << " " << descriptions.string()
                  << "\n";
        return 1;
    }
    std::cout << r.files.size() << " file(s) " << (check ? "up to date" : "in place") << "\n";
    return 0;
}
