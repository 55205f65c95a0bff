# The converter's document over a generated 1 000 000-triangle COLLADA file (opened and shown in the
# view that hosts the viewer control, then saved) beside WQ5ConvertObject on the same file. The
# program exports its platform libraries whole to the control file copied beside it, as the
# converter does.
set(convdoc_host platform_com platform_comctl32 platform_user32 platform_d3dx9 platform_d3d9 platform_d3d9_gl
    platform_msxml platform_gdiplus platform_gdi platform_inflate platform_urlmon platform_shell32 platform_win32
    platform_testing)
wq5_bench(bench_converter_document SOURCES "${CMAKE_CURRENT_LIST_DIR}/converter_document.cpp"
          DEPS converter_app converter_drivers converter_settings cli_convert api_wrappers engine_render
               formats_collada formats_p3d_codec formats_p3d framework_dialogs framework_app framework_frames
               framework_messages framework_resources platform_mfc platform_axhost platform_testing_driver
               ${convdoc_host})
set(convdoc_whole "LINKER:--whole-archive")
foreach(library IN LISTS convdoc_host)
  list(APPEND convdoc_whole "$<TARGET_FILE:${library}>")
endforeach()
list(APPEND convdoc_whole "LINKER:--no-whole-archive")
target_link_options(bench_converter_document PRIVATE ${convdoc_whole})
set_target_properties(bench_converter_document PROPERTIES ENABLE_EXPORTS ON)
add_dependencies(bench_converter_document player_wq5Player framework_language_1033 framework_skin)
target_compile_definitions(bench_converter_document PRIVATE WQ5_FRAMEWORK_BUNDLES="${CMAKE_BINARY_DIR}/bin/framework")
add_custom_command(TARGET bench_converter_document POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:player_wq5Player>"
                           "$<TARGET_FILE_DIR:bench_converter_document>/wq5Player.ocx")
