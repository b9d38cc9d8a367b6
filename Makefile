# SPDX-License-Identifier: MIT
# Developer and CI entry points. The builds themselves are the presets in CMakePresets.json;
# build folders are build/<preset>.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
# Each step already runs in parallel inside; steps run one after the other.
.NOTPARALLEL:

.PHONY: deps deps-program deps-windows build build-program run demo package test windows \
	windows-zip fuzz check-fuzz bench format format-check

# Every package list (tools/packages/*.txt).
deps:
	tools/install-deps.sh

# Only what builds and runs the Linux program, and the virtual display where there is none.
deps-program:
	tools/install-deps.sh program $(if $(DISPLAY)$(WAYLAND_DISPLAY),,display)

deps-windows:
	tools/install-deps.sh program windows

build:
	cmake --preset linux
	cmake --build --preset linux -j$(JOBS)

# The program and its installed commands alone: no tests, no benchmarks, so none of their packages.
build-program:
	cmake --preset linux -DCELLWARDEN_TESTS=OFF -DCELLWARDEN_BENCHMARKS=OFF
	cmake --build --preset linux -j$(JOBS)

# Without a display the window runs on a virtual one and its texts are printed.
run: deps-program build-program
	tools/show-window.sh build/linux/cellwarden

# The program on a battery that drains within a minute and crosses this threshold, with the
# warning message and the log on; then the log's curve is drawn. Without a display its window's
# texts are printed on the terminal.
demo: deps-program build-program
	tools/demo.sh build/linux build/demo-curve.png

# build/package/cellwarden_<version>_<arch>.deb, from a build with Debian's hardening flags that
# gives the same bytes from the same commit (docs/packaging.md).
package: deps-program build-package
	cd build/package && cpack -G DEB

# Everything CI checks. Stops at the first failure.
test: deps
	$(MAKE) format-check
	$(MAKE) check-linux check-asan check-tsan check-fuzz check-win32 check-win64
	tools/skipped-tests.sh $(foreach p,linux asan tsan fuzz win32 win64,build/$(p)/ctest-results.xml)

windows: deps-windows build-win32 build-win64

# build/win32/Cellwarden-<version>-win32.zip and build/win64/Cellwarden-<version>-win64.zip: the
# stripped program with LICENSE.txt and README.txt, to hand out.
windows-zip: windows
	cd build/win32 && cpack -G ZIP
	cd build/win64 && cpack -G ZIP

# The figures in the README (a few minutes): the reading chain, the program's running costs
# beside a minimal Qt program's, the Windows programs' size and imports.
bench: deps build-bench
	bench/run_bench.py

# The fuzz targets, each from the seeds in its folder's fuzz/corpus plus what earlier runs found
# (build/fuzz/corpus). The test step gives each a short while; `make fuzz` runs them for longer.
FUZZ_TEST_SECONDS ?= 15
FUZZ_SECONDS ?= 600

check-fuzz: FUZZ_RUN_SECONDS = $(FUZZ_TEST_SECONDS)
fuzz: FUZZ_RUN_SECONDS = $(FUZZ_SECONDS)
check-fuzz fuzz:
	cmake --preset fuzz -DCELLWARDEN_FUZZ_SECONDS=$(FUZZ_RUN_SECONDS)
	cmake --build --preset fuzz -j$(JOBS)
	ctest --preset fuzz --output-on-failure -j$(JOBS) --output-junit $(CURDIR)/build/fuzz/ctest-results.xml

# build-<preset>: configure and build; check-<preset>: also run its tests.
build-%:
	cmake --preset $*
	cmake --build --preset $* -j$(JOBS)

check-%: build-%
	ctest --preset $* --output-on-failure -j$(JOBS) --output-junit $(CURDIR)/build/$*/ctest-results.xml

CXX_FILES = $(shell git ls-files '*.c' '*.cpp' '*.cc' '*.h' '*.hpp' 2>/dev/null)

# Without files clang-format would read standard input.
NEED_CXX_FILES = @test -n "$(CXX_FILES)" || { echo "no tracked C++ files (is this a git clone?)" >&2; exit 1; }

format:
	$(NEED_CXX_FILES)
	@clang-format -i $(CXX_FILES)

format-check:
	$(NEED_CXX_FILES)
	@clang-format --dry-run -Werror $(CXX_FILES) && echo "format-check: $(words $(CXX_FILES)) files formatted"
