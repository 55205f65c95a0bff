# The viewer control's own work per frame and a million-triangle frame through it.
wq5_bench(bench_player_frame SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_frame.cpp"
          DEPS player_control platform_axhost platform_d3d9_gl engine_render)
