wq5_fuzz(fuzz_xfile SOURCES "${CMAKE_CURRENT_LIST_DIR}/xfile.cpp" DEPS platform_d3dx9)
