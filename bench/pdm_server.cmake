wq5_bench(bench_pdm_server SOURCES "${CMAKE_CURRENT_LIST_DIR}/pdm_server.cpp"
  "${PROJECT_SOURCE_DIR}/tests/platform/nxopen/pdm/server_process.cpp" DEPS platform_nxopen_pdm)
add_dependencies(bench_pdm_server pdmserver)
target_compile_definitions(bench_pdm_server PRIVATE WQ5_PDMSERVER="$<TARGET_FILE:pdmserver>")
