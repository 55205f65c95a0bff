wq5_bench(bench_player_control SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_control.cpp" DEPS player_control)
