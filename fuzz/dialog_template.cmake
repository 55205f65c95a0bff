wq5_fuzz(fuzz_dialog_template SOURCES "${CMAKE_CURRENT_LIST_DIR}/dialog_template.cpp" DEPS platform_user32)
