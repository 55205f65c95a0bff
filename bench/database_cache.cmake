find_package(SQLite3 REQUIRED)
wq5_bench(bench_database_cache SOURCES "${CMAKE_CURRENT_LIST_DIR}/database_cache.cpp"
          DEPS persistence_db platform_dao platform_mfc platform_win32 SQLite::SQLite3)
