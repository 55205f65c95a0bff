wq5_fuzz(fuzz_converter_command_line SOURCES "${CMAKE_CURRENT_LIST_DIR}/converter_command_line.cpp"
         "${PROJECT_SOURCE_DIR}/converter/app/command_line.cpp")
