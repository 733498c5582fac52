# The game's levels played by the game program (in this process and as a child process).
find_package(nlohmann_json REQUIRED)
pr_add_bench(bench_levels SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_levels.cpp LIBS app_lib platform_device nlohmann_json::nlohmann_json)
# The same modes as the game program: the content names classes of every one of them.
pr_link_modules(bench_levels game_modes)
target_compile_definitions(bench_levels PRIVATE PR_GAME_BINARY="$<TARGET_FILE:paintrunner>")
add_dependencies(bench_levels paintrunner content_copy)
