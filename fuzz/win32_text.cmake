wq5_fuzz(fuzz_win32_text SOURCES win32_text.cpp DEPS platform_win32)
