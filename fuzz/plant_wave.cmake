wq5_fuzz(fuzz_plant_wave SOURCES "${CMAKE_CURRENT_LIST_DIR}/plant_wave.cpp" DEPS converter_dbui)
