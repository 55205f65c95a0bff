# The side-by-side runner's own program (tools/bench_peers.sh): not a Google Benchmark.
wq5_program(load_object_file SOURCES "${CMAKE_CURRENT_LIST_DIR}/peers/load_object_file.cpp"
            DEPS formats_p3d_codec formats_importers engine_render converter_drivers)
