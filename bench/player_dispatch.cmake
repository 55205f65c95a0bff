wq5_bench(bench_player_dispatch SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_dispatch.cpp" DEPS player_control)
