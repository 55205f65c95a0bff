wq5_bench(bench_expression SOURCES "${CMAKE_CURRENT_LIST_DIR}/expression.cpp" DEPS framework_expr)
