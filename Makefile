# Entry points; CMake presets do the real work (see CMakePresets.json).
JOBS ?= $(shell nproc)

.PHONY: all deps build test test-repeat lint demo bench bench-peers fuzz format clean

all: build

deps:
	@tools/deps.sh

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

test: deps lint
	cmake --preset test
	cmake --build --preset test -j $(JOBS)
	ctest --preset test -j $(JOBS)

# Runs the tests labelled threads or gl (see docs/testing.md) three times each: for intermittent
# failures, before landing a change to anything they use.
test-repeat: deps
	cmake --preset test
	cmake --build --preset test -j $(JOBS)
	ctest --preset repeat -j $(JOBS)

demo: build
	@tools/demo.sh build/release

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@tools/bench.sh build/bench

# Side by side with assimp and draco (installed by the script itself, not by deps); not part of test.
bench-peers: deps
	@tools/bench_peers.sh

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@tools/fuzz.sh build/fuzz $(FUZZ_SECONDS)

lint: deps
	@tools/lint.sh

format:
	@git ls-files -co --exclude-standard '*.cpp' '*.h' | while read -r f; do [ -f "$$f" ] && echo "$$f"; done \
	  | xargs -r clang-format -i

clean:
	rm -rf build
