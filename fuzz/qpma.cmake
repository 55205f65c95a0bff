wq5_fuzz(fuzz_qpma SOURCES "${CMAKE_CURRENT_LIST_DIR}/qpma.cpp" DEPS engine_scene_records)
