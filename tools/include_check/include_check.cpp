// include_check SRC_DIR GRAPH_FILE: checks every include of the game's folders against the module graph; prints each
// error and exits 1 when there is one, 2 when the graph cannot be read.
#include <fstream>
#include <iostream>
#include <sstream>

#include "include_check/IncludeCheck.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: include_check SRC_DIR GRAPH_FILE\n";
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::cerr << argv[2] << ": cannot be read\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    include_check::ModuleGraph graph = include_check::ParseGraph(text.str(), argv[2], errors);
    if (!errors.empty()) {
        for (const auto& e : errors) std::cerr << e << "\n";
        return 2;
    }
    errors = include_check::CheckTree(argv[1], graph);
    for (const auto& e : errors) std::cerr << e << "\n";
    if (!errors.empty()) {
        std::cerr << errors.size() << " include error(s)\n";
        return 1;
    }
    std::cout << "includes follow the module graph (" << graph.size() << " modules)\n";
    return 0;
}
