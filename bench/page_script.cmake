wq5_bench(bench_page_script SOURCES "${CMAKE_CURRENT_LIST_DIR}/page_script.cpp" DEPS tools_pagehost_script platform_com)
