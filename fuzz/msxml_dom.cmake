wq5_fuzz(fuzz_msxml_dom SOURCES "${CMAKE_CURRENT_LIST_DIR}/msxml_dom.cpp" DEPS platform_msxml)
