wq5_fuzz(fuzz_custom_materials SOURCES "${CMAKE_CURRENT_LIST_DIR}/custom_materials.cpp" DEPS framework_controls)
