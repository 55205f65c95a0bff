# Input of the viewer control over the sample house (converted as `make demo` does): a wheel notch
# to the presented frame against one frame of the renderer at 1024 x 768; and DisplayObject of
# wq5Player.ocx to the first frame that shows the house.
wq5_bench(bench_player_input SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_input.cpp"
          DEPS player_control platform_axhost platform_d3d9_gl engine_render)
add_dependencies(bench_player_input WQ5ConvertObject)
target_compile_definitions(bench_player_input PRIVATE
  WQ5_CONVERT_OBJECT="$<TARGET_FILE:WQ5ConvertObject>" WQ5_SAMPLES="${PROJECT_SOURCE_DIR}/samples")

wq5_bench(bench_player_display SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_display.cpp"
          DEPS ${WQ5_CONTROL_HOST_LIBRARIES} platform_d3d9_gl platform_testing_driver)
wq5_export_whole(bench_player_display ${WQ5_CONTROL_HOST_LIBRARIES} platform_d3d9_gl)
add_dependencies(bench_player_display player_wq5Player WQ5ConvertObject)
target_compile_definitions(bench_player_display PRIVATE
  WQ5_CONVERT_OBJECT="$<TARGET_FILE:WQ5ConvertObject>" WQ5_SAMPLES="${PROJECT_SOURCE_DIR}/samples"
  WQ5_PLAYER_OCX="$<TARGET_FILE:player_wq5Player>")
