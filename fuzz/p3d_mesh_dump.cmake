wq5_fuzz(fuzz_p3d_mesh_dump SOURCES "${CMAKE_CURRENT_LIST_DIR}/p3d_mesh_dump.cpp" DEPS formats_p3d)
