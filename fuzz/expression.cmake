wq5_fuzz(fuzz_expression SOURCES "${CMAKE_CURRENT_LIST_DIR}/expression.cpp"
         DEPS framework_expr platform_testing platform_win32)
