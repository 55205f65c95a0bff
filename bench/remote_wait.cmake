wq5_bench(bench_remote_wait SOURCES "${CMAKE_CURRENT_LIST_DIR}/remote_wait.cpp" DEPS TviaCadXchg)
add_dependencies(bench_remote_wait platform_catalog_core)
target_compile_definitions(bench_remote_wait PRIVATE WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>")
