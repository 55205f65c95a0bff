# The viewer control's pictures through GDI+ on the OpenGL back end.
wq5_bench(bench_player_picture_export SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_picture_export.cpp"
          DEPS player_control platform_axhost platform_d3d9_gl engine_render)
