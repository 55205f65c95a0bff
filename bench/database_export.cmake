find_package(SQLite3 REQUIRED)
wq5_bench(bench_database_export SOURCES "${CMAKE_CURRENT_LIST_DIR}/database_export.cpp"
          DEPS converter_dbui framework_app persistence_db platform_dao platform_mfc platform_win32 SQLite::SQLite3)
