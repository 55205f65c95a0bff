# Entry points; CMake presets do the real work (see CMakePresets.json).
JOBS ?= $(shell nproc)

.PHONY: all deps test-deps build test test-repeat lint demo bench bench-peers fuzz format clean

all: build

# deps installs what building and running need (tools/packages.txt); test-deps adds what the tests,
# benchmarks and fuzz targets need (tools/packages-tests.txt).
deps:
	@tools/deps.sh tools/packages.txt

test-deps:
	@tools/deps.sh tools/packages.txt tools/packages-tests.txt

# The viewer control is registered as an installer would (tools/register.sh), so that the
# stand-alone viewer finds it.
build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@tools/register.sh build/release

test: test-deps lint
	cmake --preset test
	cmake --build --preset test -j $(JOBS)
	ctest --preset test -j $(JOBS)

# Runs the tests labelled threads or gl (see docs/testing.md) three times each: for intermittent
# failures, before landing a change to anything they use.
test-repeat: test-deps
	cmake --preset test
	cmake --build --preset test -j $(JOBS)
	ctest --preset repeat -j $(JOBS)

demo: build
	@tools/demo.sh build/release

bench: test-deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@tools/bench.sh build/bench

# Side by side with assimp and draco (installed by the script itself, not by deps); not part of test.
bench-peers: test-deps
	@tools/bench_peers.sh

fuzz: test-deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@tools/fuzz.sh build/fuzz $(FUZZ_SECONDS)

lint: test-deps
	@tools/lint.sh

format:
	@git ls-files -co --exclude-standard '*.cpp' '*.h' | while read -r f; do [ -f "$$f" ] && echo "$$f"; done \
	  | xargs -r clang-format -i

clean:
	rm -rf build
