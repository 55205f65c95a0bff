wq5_bench(bench_digests SOURCES "${CMAKE_CURRENT_LIST_DIR}/digests.cpp" DEPS formats_codec)
