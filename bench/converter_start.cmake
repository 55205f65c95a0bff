# WQ5Converter's start: the application object from InitInstance until its main frame is shown
# and painted, in a program folder with the language and skin libraries and the viewer control.
# The program exports its platform libraries whole to the control, as the converter does.
set(convstart_host platform_com platform_comctl32 platform_user32 platform_d3dx9 platform_d3d9 platform_d3d9_gl
    platform_msxml platform_gdiplus platform_gdi platform_inflate platform_urlmon platform_shell32 platform_comdlg32
    platform_win32 platform_testing)
wq5_bench(bench_converter_start SOURCES "${CMAKE_CURRENT_LIST_DIR}/converter_start.cpp"
          DEPS converter_app converter_drivers converter_settings api_wrappers engine_render formats_collada
               formats_p3d_codec formats_p3d framework_app framework_frames framework_controls_material
               platform_mfc platform_axhost platform_testing_driver ${convstart_host})
set(convstart_whole "LINKER:--whole-archive")
foreach(library IN LISTS convstart_host)
  list(APPEND convstart_whole "$<TARGET_FILE:${library}>")
endforeach()
list(APPEND convstart_whole "LINKER:--no-whole-archive")
target_link_options(bench_converter_start PRIVATE ${convstart_whole})
set_target_properties(bench_converter_start PROPERTIES ENABLE_EXPORTS ON)
wq5_resources(bench_converter_start "${PROJECT_SOURCE_DIR}/converter/app/resources/converter_app.rc")
add_dependencies(bench_converter_start player_wq5Player framework_language_1033 framework_skin)
target_compile_definitions(bench_converter_start PRIVATE WQ5_FRAMEWORK_BUNDLES="${CMAKE_BINARY_DIR}/bin/framework")
add_custom_command(TARGET bench_converter_start POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:player_wq5Player>"
                           "$<TARGET_FILE_DIR:bench_converter_start>/wq5Player.ocx")
