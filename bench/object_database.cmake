find_package(SQLite3 REQUIRED)
wq5_bench(bench_object_database SOURCES "${CMAKE_CURRENT_LIST_DIR}/object_database.cpp"
          DEPS persistence_db platform_dao platform_gdiplus SQLite::SQLite3)
