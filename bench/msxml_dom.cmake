wq5_bench(bench_msxml_dom SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/msxml_dom.cpp" DEPS platform_msxml)
