#pragma once
// The include check: every game folder under src/ may include only itself, the engine and the modules the build
// declares it links (cmake/GameLibraries.cmake writes them to module_graph.txt). An include that goes up or across
// the graph, a folder the graph does not know, a declared module nothing includes, and a cycle are errors.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace include_check {

// Folder -> the folders it may include, besides itself.
using ModuleGraph = std::map<std::string, std::set<std::string>>;

// Reads "folder: allowed folders..." lines; appends a message per malformed line to errors.
ModuleGraph ParseGraph(const std::string& text, const std::string& fileName, std::vector<std::string>& errors);

// Every error of the tree under srcDir, one message each, naming the file (relative to srcDir's parent) and the rule.
std::vector<std::string> CheckTree(const std::filesystem::path& srcDir, const ModuleGraph& graph);

}  // namespace include_check
