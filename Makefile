# Top-level commands. `make test` is what CI runs (via .ci/run).
PRESET ?= asan
JOBS ?= $(shell nproc)

.PHONY: deps build test bench release clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)

# Every test tier (labels unit, scenario, e2e) under AddressSanitizer and UBSan.
test: build
	@ctest --preset $(PRESET) -j $(JOBS)

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

bench: release
	@bash scripts/run-benchmarks.sh build/release

clean:
	rm -rf build
