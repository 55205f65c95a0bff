wq5_bench(bench_nxopen_session SOURCES "${CMAKE_CURRENT_LIST_DIR}/nxopen_session.cpp" DEPS platform_nxopen)
target_include_directories(bench_nxopen_session SYSTEM PRIVATE "${WQ5_OCCT_INCLUDE_DIR}")
target_link_libraries(bench_nxopen_session PRIVATE ${WQ5_OCCT_LIBRARIES})
