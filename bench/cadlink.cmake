wq5_bench(bench_cadlink SOURCES "${CMAKE_CURRENT_LIST_DIR}/cadlink.cpp"
  "${PROJECT_SOURCE_DIR}/tests/platform/nxopen/fixture.cpp" DEPS cadlink_processmenu cadlink_pellikmasscalc)
target_include_directories(bench_cadlink SYSTEM PRIVATE "${WQ5_OCCT_INCLUDE_DIR}")
target_link_libraries(bench_cadlink PRIVATE ${WQ5_OCCT_LIBRARIES})
