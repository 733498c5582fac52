pr_add_bench(bench_canvas SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_canvas.cpp
  LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,platform_canvas>")
add_dependencies(bench_canvas content_copy)
