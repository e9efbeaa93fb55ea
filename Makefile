# Front door: every command installs what it needs first (tools/install-deps.sh
# with the kinds of packages it needs), so a fresh Debian machine needs nothing
# but this repository.
JOBS     ?= $(shell nproc)
BUILD    ?= build
ASAN     ?= build-asan
WIN      ?= build-win
FUZZ     ?= build-fuzz
FUZZ_SECONDS ?= 60
# How long `make test` runs each fuzz target: enough to catch a target that no
# longer builds or crashes at once.
FUZZ_CHECK_SECONDS ?= 5
PREFIX   ?= /usr/local
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

# CMake's makefiles are make run from make: without this every step of theirs
# prints "Entering directory" lines.
MAKEFLAGS += --no-print-directory
# ctest pads every line to its longest test name; tools/ctest-lines.awk keeps
# the lines nearer a terminal's width. pipefail: ctest's status still counts.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
CTEST = ctest --output-on-failure -j $(JOBS) | awk -f $(CURDIR)/tools/ctest-lines.awk

.PHONY: all build install package check asan wincheck fuzzcheck test bench fuzz demo clean

all: build

# The programs alone: only the build dependencies, no test libraries.
build:
	@bash tools/install-deps.sh build
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j $(JOBS)

# Into PREFIX (/usr/local); DESTDIR=... stages the files elsewhere, as packagers do.
install: build
	cmake --install $(BUILD)

# flightdesk_<version>_<arch>.deb in $(BUILD), its dependencies found by dpkg-shlibdeps.
package: build
	@bash tools/install-deps.sh package
	cd $(BUILD) && cpack -G DEB

# The suite once, on the normal build: the quick loop while working. Configured
# on every run, as the other trees are: a unit or test folder added since the
# last run is picked up instead of silently left out.
check:
	@bash tools/install-deps.sh build test package
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DBUILD_TESTING=ON -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen $(CTEST)

# The suite under AddressSanitizer and UBSan.
asan:
	@bash tools/install-deps.sh build test
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DFD_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 $(CTEST)

# The Qt-free units and their tests compiled for Windows with the mingw-w64
# cross compiler, the tests run under Wine (the device layer on a COM port pair).
wincheck:
	@bash tools/install-deps.sh wine
	cmake -S . -B $(WIN) -DFD_PORTABLE_ONLY=ON -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW64Toolchain.cmake \
	  -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WIN) -j $(JOBS)
	cd $(WIN) && $(CTEST)

# libFuzzer builds of every fuzz target (clang), each run for FUZZ_SECONDS;
# fuzzcheck runs each for FUZZ_CHECK_SECONDS only.
fuzz fuzzcheck:
	@bash tools/install-deps.sh build test fuzz
	cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFD_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ) -j $(JOBS) --target fuzzers
	@for f in $$(cat $(FUZZ)/fuzzers.txt); do \
	  name=$$(basename $$f); echo "== $$name"; mkdir -p $(FUZZ)/corpus/$$name; \
	  $(FUZZ)/$$f -max_total_time=$(if $(filter fuzzcheck,$@),$(FUZZ_CHECK_SECONDS),$(FUZZ_SECONDS)) \
	    $(FUZZ)/corpus/$$name fuzz/corpus/$$name 2> $(FUZZ)/$$name.log \
	    || { cat $(FUZZ)/$$name.log; exit 1; }; \
	  tail -n 1 $(FUZZ)/$$name.log; \
	done

# Everything CI checks: the Windows build under Wine, the suite under the
# sanitizers, the fuzz targets briefly, then the suite on the normal build
# (with the package install test), whose summary ends the output.
test: wincheck asan fuzzcheck check

bench:
	@bash tools/install-deps.sh build test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS) --target run_benchmarks

# The controller simulator and flightdesk connected to it.
demo: build
	@bash tools/demo.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN) $(WIN) $(FUZZ)
