pr_add_bench(bench_motion SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_motion.cpp LIBS platform_motion)
