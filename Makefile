# Top-level commands. `make test` is what CI runs (via .ci/run).
PRESET ?= asan
JOBS ?= $(shell nproc)

.PHONY: deps build windows test bench release demo soak run fuzz fuzz-build install package clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)

# The portable core and its tests cross-compiled for Windows with mingw-w64 (build/windows/); the
# tests run under Wine (`make test`, label windows).
windows: deps
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows -j $(JOBS)

# The libFuzzer targets (clang 14, AddressSanitizer and UBSan), each run for a set time on its
# stored inputs and then on new ones. `make test` gives each FUZZ_CHECK_SECONDS.
FUZZ_SECONDS ?= 300
FUZZ_CHECK_SECONDS ?= 20

fuzz-build: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	@bash scripts/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS)

# The tests of the code that runs on two threads under ThreadSanitizer, a short run of each fuzz
# target, every test tier (labels unit, scenario, e2e) under AddressSanitizer and UBSan, then the
# Windows build's tests under Wine.
THREADED_TESTS := solver_tests

test: build fuzz-build windows
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS) --target $(THREADED_TESTS)
	@ctest --preset tsan -R '^$(THREADED_TESTS)$$'
	@bash scripts/run-fuzzers.sh build/fuzz $(FUZZ_CHECK_SECONDS)
	@ctest --preset $(PRESET) -j $(JOBS)
	@bash scripts/run-windows-tests.sh build/windows -j $(JOBS)

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

# The main job: the program plays seeded games of the stand-in game beside it on the X display
# (its own Xvfb without DISPLAY), a line per game, a screenshot per game in build/demo.
DEMO_ARGS ?= --games 3

demo: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target wendrel_demo
	@build/release/demo/wendrel_demo --out build/demo $(DEMO_ARGS)

# A long run: 100 games in a row on a private X server, with the program's memory and CPU.
soak: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target wendrel_demo
	@build/release/demo/wendrel_demo --own-display --out build/soak --games 100

# The program on the current X display (a release build).
run: release
	@build/release/app/gui/orvane-wendrel

# The program and the files an installed copy needs (desktop entry, icons, metainfo, manual page,
# instructions page), from a release build. PREFIX is where they go; DESTDIR, when given, is a
# scratch root put in front of it.
PREFIX ?= /usr/local
INSTALL_TARGETS := orvane-wendrel wendrel_install_files

install: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target $(INSTALL_TARGETS)
	@DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# The Debian package of the same files, build/package/orvane-wendrel_<version>-1_<arch>.deb; its
# dependencies are those of the libraries the program links.
package: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target $(INSTALL_TARGETS)
	@cd build/release && cpack -G DEB -B ../package >/dev/null
	@ls build/package/*.deb

bench: release
	@bash scripts/run-benchmarks.sh build/release

clean:
	rm -rf build
