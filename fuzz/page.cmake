wq5_fuzz(fuzz_page SOURCES "${CMAKE_CURRENT_LIST_DIR}/page.cpp" DEPS tools_pagehost_page)
