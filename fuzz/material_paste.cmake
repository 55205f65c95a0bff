wq5_fuzz(fuzz_material_paste SOURCES "${CMAKE_CURRENT_LIST_DIR}/material_paste.cpp" DEPS api_wrappers)
