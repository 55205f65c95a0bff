find_package(SQLite3 REQUIRED)
wq5_bench(bench_dao SOURCES "${CMAKE_CURRENT_LIST_DIR}/dao.cpp" DEPS platform_dao SQLite::SQLite3)
