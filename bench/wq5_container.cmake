wq5_bench(bench_wq5_container SOURCES "${CMAKE_CURRENT_LIST_DIR}/wq5_container.cpp"
          DEPS formats_wq5 formats_p3d_codec engine_render)
