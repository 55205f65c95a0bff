wq5_fuzz(fuzz_qpan SOURCES "${CMAKE_CURRENT_LIST_DIR}/qpan.cpp" DEPS engine_scene_animation)
