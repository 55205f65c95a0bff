wq5_fuzz(fuzz_plant_number_list SOURCES "${CMAKE_CURRENT_LIST_DIR}/plant_number_list.cpp" DEPS converter_dbui)
