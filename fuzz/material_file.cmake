wq5_fuzz(fuzz_material_file SOURCES "${CMAKE_CURRENT_LIST_DIR}/material_file.cpp" DEPS converter_app engine_render)
