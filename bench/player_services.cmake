# The loopback server is compiled in: tests/support is not part of a bench build. The decoder's
# file comes from the services tests' fixture (engine models and their containers).
find_package(GTest REQUIRED)
wq5_bench(bench_player_services SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_services.cpp"
          "${PROJECT_SOURCE_DIR}/tests/support/http_server.cpp" DEPS player_services engine_render GTest::gtest)
