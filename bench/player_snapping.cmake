wq5_bench(bench_player_snapping SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_snapping.cpp" DEPS player_engine)
