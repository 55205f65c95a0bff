# The sphere benchmarks: the raw OpenGL ceiling, the Direct3D 9 layer and RenderScene, in one run.
find_package(OpenGL REQUIRED COMPONENTS EGL)
wq5_bench(bench_d3d9_draw SOURCES "${CMAKE_CURRENT_LIST_DIR}/d3d9_draw.cpp" "${CMAKE_CURRENT_LIST_DIR}/gl_ceiling.cpp"
          DEPS platform_d3d9_gl engine_render OpenGL::EGL)
