# A 4096 x 4096 picture of the duck at supersampling factor 2 through RenderViewToBitmap on the
# OpenGL back end.
wq5_bench(bench_player_engine_gl SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_engine_gl.cpp"
          DEPS player_engine platform_d3d9_gl api_wrappers)
