# What recording a run costs: its share of the frame time on the last runner level, its bytes per ten minutes.
find_package(nlohmann_json REQUIRED)
pr_add_bench(bench_replay SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_replay.cpp LIBS app_lib nlohmann_json::nlohmann_json)
pr_link_modules(bench_replay game_modes)
target_compile_definitions(bench_replay PRIVATE PR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(bench_replay paintrunner content_copy)
