# One collision-checked mouse step of an object drag in the viewer control among 100 objects.
wq5_bench(bench_player_move SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_move.cpp"
          DEPS player_control platform_axhost platform_d3d9_gl engine_render)
