# The two commands of the README.  Both first install whatever is missing.
SHELL := /bin/bash
JOBS  ?= $(shell nproc)
NATIVE := build/native
WIN    := build/win
WIN64  := build/win64
BENCHWIN := build/benchwin
BENCH  := build/bench
FUZZ   := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_PARALLEL ?= 1
export PELMORA_WINEPREFIX := $(CURDIR)/build/wineprefix
# The Windows build whose tests run here (see scripts/win-arch).
TESTARCH = $(shell scripts/win-arch)
TESTWIN  = $(if $(filter i686,$(TESTARCH)),$(WIN),$(WIN64))

.PHONY: run run-program test run-tests setup native win win64 benchwin testwin bench fuzz clean check-layers check-lengths

# Once a run: the sub-make of testwin is told that it ran.
setup:
	@[ -n "$(PELMORA_SETUP_DONE)" ] || scripts/setup

# Line tables only: a sanitizer's report still names every file and line,
# and the test programs take a third of the disk (a CI machine may have
# little room) and link quicker.  The program's code is optimised a little
# (the sanitizers stay): the tests spend most of their time in it, about
# three times as long unoptimised, for twice its one batch's compile time;
# the test code itself compiles unoptimised (tests/CMakeLists.txt).
# GoogleTest compiles first: Ninja starts what is ready in the order it is
# defined, where GoogleTest comes last, and its one file then compiled
# alone at the build's end with a core idle.
native: setup
	@cmake -S . -B $(NATIVE) -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" \
	    "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1" >/dev/null
	@cmake --build $(NATIVE) -j $(JOBS) --target gtest
	@cmake --build $(NATIVE) -j $(JOBS)

# Configures a Windows tree: $(1) its folder, $(2) the architecture, $(3) the
# compiler's flags.
win_tree = cmake -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMORA_WIN_ARCH=$(2) \
	    "-DCMAKE_CXX_FLAGS_RELEASE=$(3)" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw.cmake >/dev/null

# The program as it ships: 32-bit Windows, optimised as programs usually
# ship (-O2): -O3 makes its one batch compile nearly three times as long, for a
# program that spends its time waiting on its user.
SHIP_FLAGS := -O2 -DNDEBUG
win: setup
	@$(call win_tree,$(WIN),i686,$(SHIP_FLAGS))
	@if [ "$(TESTARCH)" = i686 ]; then cmake --build $(WIN) -j $(JOBS); \
	 else cmake --build $(WIN) -j $(JOBS) --target pelmora; fi

# The same tree for 64-bit Windows, for machines that cannot run 32-bit code;
# it exists to run the tests, so it is optimised less and compiles quicker.
win64: setup
	@$(call win_tree,$(WIN64),x86_64,-O1 -DNDEBUG)
	@cmake --build $(WIN64) -j $(JOBS)

# The program and the bare window of bench/first_paint.sh, for 64-bit Windows
# but optimised as the program ships: the test tree's lighter optimisation
# would be timed, not the program's.
benchwin: setup
	@$(call win_tree,$(BENCHWIN),x86_64,$(SHIP_FLAGS))
	@cmake --build $(BENCHWIN) -j $(JOBS) --target pelmora bare_window

# Where the tests run on the 64-bit build, the shipping program builds beside
# it: each library compiles as one batch on one core, so one after the other
# would leave the other cores idle for the whole of the first.  The two get
# their own two slots (MAKEFLAGS cleared, JOBS passed on again): under
# `make test` the parent's slots are taken by this and the native build, and
# a -j2 inside its jobserver would only be reset, with a warning.
testwin: setup
	@if [ "$(TESTARCH)" = i686 ]; then $(MAKE) --no-print-directory PELMORA_SETUP_DONE=1 win; \
	 else MAKEFLAGS= $(MAKE) --no-print-directory PELMORA_SETUP_DONE=1 JOBS=$(JOBS) -j2 win win64; fi

run: testwin
	@$(MAKE) --no-print-directory run-program

run-program:
	@scripts/run-program $(TESTWIN)/pelmora.exe

# The order of the folders and the place of the Windows headers, checked
# before anything builds (scripts/check-layers).
check-layers:
	@scripts/check-layers

# No function of the program longer than 100 lines (scripts/check-function-length).
check-lengths:
	@scripts/check-function-length

# The native and the Windows builds side by side: each ends on a few long
# batches that leave cores idle, which the other's batches fill.  Each takes
# half the jobs (at least two), so that no more batches compile at once
# than the machine has memory for.  Then the tests of both at once
# (scripts/run-tests): the native ones at a lower priority, in the time the
# Windows ones, waiting on Wine, leave idle.  No compiler runs beside the
# Windows tests, whose waits for the program have time limits.
SIDE_JOBS = $(shell n=$$(( ($(JOBS) + 1) / 2 )); [ $$n -lt 2 ] && n=2; echo $$n)
# The tests run from a sub-make: which Windows build they take is asked of
# Wine, which the builds' set-up may only just have installed, and make
# expands a recipe's lines before it runs the first.
test: check-layers check-lengths
	@$(MAKE) --no-print-directory -j2 JOBS=$(SIDE_JOBS) native testwin
	@$(MAKE) --no-print-directory PELMORA_SETUP_DONE=1 run-tests

run-tests:
	@scripts/run-tests $(NATIVE) $(TESTWIN)

bench: setup
	@cmake -S . -B $(BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DPELMORA_SANITIZE=OFF -DPELMORA_BENCH=ON >/dev/null
	@cmake --build $(BENCH) -j $(JOBS)
	@for b in $(BENCH)/bench/*_bench; do [ -x "$$b" ] && "$$b"; done; true

# libFuzzer targets (clang, installed by scripts/setup-fuzz; not part of
# `make test`): every tests/fuzz/<name>_fuzz.cpp, each run FUZZ_SECONDS on its
# corpus in build/fuzz/corpus/<name>, seeded from tests/fuzz/corpus/<name> and
# its options file (scripts/run-fuzz).  FUZZ_PARALLEL=n runs n at a time.
FUZZ_TARGETS := $(basename $(notdir $(wildcard tests/fuzz/*_fuzz.cpp)))
fuzz: setup
	@scripts/setup-fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DPELMORA_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target $(FUZZ_TARGETS)
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_PARALLEL=$(FUZZ_PARALLEL) scripts/run-fuzz $(FUZZ)

clean:
	rm -rf build

# The music font and the pictures are generated files, committed with their
# scripts; ordinary builds use the committed copies.  These targets need
# python3-fonttools and fonts-noto-core, which "scripts/setup font" installs.
PYTHON3 := /usr/bin/python3
.PHONY: font art font-check art-check

font:
	@scripts/setup font
	@$(PYTHON3) scripts/make_font.py

art:
	@scripts/setup font
	@$(PYTHON3) scripts/make_art.py

# Rebuild both into a temporary folder and compare them with the committed files.
font-check:
	@scripts/setup font
	@scripts/check-generated font

art-check:
	@scripts/setup font
	@scripts/check-generated art
