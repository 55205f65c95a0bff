wq5_fuzz(fuzz_image_decoders SOURCES "${CMAKE_CURRENT_LIST_DIR}/image_decoders.cpp" DEPS platform_gdiplus)
