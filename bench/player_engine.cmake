wq5_bench(bench_player_engine SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_engine.cpp" DEPS player_engine)
