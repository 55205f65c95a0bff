wq5_bench(bench_nx_holes SOURCES "${CMAKE_CURRENT_LIST_DIR}/nx_holes.cpp" DEPS plugin_geomcore_cdlklib platform_nxopen)
target_include_directories(bench_nx_holes SYSTEM PRIVATE "${WQ5_OCCT_INCLUDE_DIR}")
target_link_libraries(bench_nx_holes PRIVATE ${WQ5_OCCT_LIBRARIES})
