pr_add_bench(bench_content SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_content.cpp LIBS platform_content)
# GCC 12 reports a false -Wrestrict inside std::string's operator+ at -O2 (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(bench_content PRIVATE -Wno-restrict)
endif()
