if(TARGET game_clicker)
  pr_add_bench(bench_fill SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_fill.cpp LIBS game_clicker game_merge game_ui
               game_framework platform_core platform_prefs)
else()
  pr_add_bench(bench_fill SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_fill.cpp LIBS platform_core)
  target_compile_definitions(bench_fill PRIVATE PR_FILL_BENCH_MISSING=1)
endif()
