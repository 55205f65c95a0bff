# The built-in viewer on the OpenGL back end: redraws of the duck at 800 x 600 and an orbit of a
# 1 000 000-triangle scene.
wq5_bench(bench_viewer SOURCES "${CMAKE_CURRENT_LIST_DIR}/viewer.cpp" DEPS framework_viewer platform_d3d9_gl)
