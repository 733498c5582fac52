# A frame of the runner's test level while the gun sprays (content/scenes/TestRunner.json).
pr_add_bench(bench_runner SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_runner.cpp LIBS platform_core platform_prefs)
pr_link_modules(bench_runner game_runner game_clicker)
add_dependencies(bench_runner content_copy)
