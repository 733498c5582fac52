pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pr_add_bench(bench_render SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_render.cpp
  LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,platform_render>" PkgConfig::SDL2)
