// wall_tool CONTENT_DIR LEVEL [--wall ID] [--check]
// Lays out the level-end wall of content/scenes/LEVEL.json from its EndGameManager's settings and writes the blocks
// into the file. --check prints what would change and leaves the file as it is.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "wall/WallSceneWriter.h"

namespace fs = std::filesystem;

namespace {
std::optional<std::string> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Templates and assets sit anywhere under their folder, named by their file name.
std::optional<std::string> FindIn(const fs::path& root, const char* folder, const std::string& name) {
    fs::path dir = root / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return std::nullopt;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().filename() == name + ".json") return ReadFile(e.path());
    return std::nullopt;
}

// Writes beside the file and renames over it, so a failed write leaves the old file whole.
bool WriteReplacing(const fs::path& file, const std::string& text) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    fs::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out << text;
        if (!out) {
            std::cerr << tmp.string() << ": cannot write\n";
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        std::cerr << file.string() << ": cannot replace: " << ec.message() << "\n";
        return false;
    }
    return true;
}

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
    std::optional<std::string> text = ReadFile(file);
    if (!text) {
        std::cerr << file.string() << ": cannot read the level file\n";
        return 1;
    }
    wall::ContentReader content{[&](const std::string& n) { return FindIn(root, "templates", n); },
                                [&](const std::string& n) { return FindIn(root, "assets", n); }};
    wall::SceneWriteResult r = wall::WriteWall(*text, "scenes/" + level + ".json", content, wallId);
    if (!r.ok) {
        for (const std::string& e : r.errors) std::cerr << e << "\n";
        return 1;
    }
    std::cout << "scenes/" << level << ".json: " << r.removed << " old wall pieces removed, " << r.pieces
              << " written, " << r.files.size() << " fill materials\n";
    if (check) return 0;
    for (const wall::GeneratedFile& f : r.files)
        if (!WriteReplacing(root / f.path, f.text)) return 1;
    return WriteReplacing(file, r.text) ? 0 : 1;
}
