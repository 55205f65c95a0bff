wq5_fuzz(fuzz_brep_text SOURCES "${CMAKE_CURRENT_LIST_DIR}/brep_text.cpp" DEPS platform_nxopen_geom)
