wq5_fuzz(fuzz_url_parser SOURCES "${CMAKE_CURRENT_LIST_DIR}/url_parser.cpp" DEPS platform_urlmon)
