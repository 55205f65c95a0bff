wq5_fuzz(fuzz_toolbar_resource SOURCES "${CMAKE_CURRENT_LIST_DIR}/toolbar_resource.cpp" DEPS framework_controls_toolbar)
