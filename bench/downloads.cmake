# The loopback server is compiled in: tests/support is not part of a bench build.
wq5_bench(bench_downloads SOURCES "${CMAKE_CURRENT_LIST_DIR}/downloads.cpp"
          "${PROJECT_SOURCE_DIR}/tests/support/http_server.cpp" DEPS platform_urlmon)
