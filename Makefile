# The two commands of the README, wrapped around CMake.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
DEB_BUILD  ?= build-deb
FUZZ_SECONDS ?= 10
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps run-deps build build-asan build-fuzz program run test install deb bench fuzz soak clean

# A tree that make run or make install configures first leaves out the
# tests, whose tools only make test installs; make build turns them on.
NEW_TREE_WITHOUT_TESTS = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DCDINSERT_TESTS=OFF)

# CMake's progress and the compiler's words, without make's directory chatter.
MAKEFLAGS += --no-print-directory

all: build

deps:
	@scripts/install-deps test

run-deps:
	@scripts/install-deps run

build: deps
	@cmake -S . -B $(BUILD) -DCDINSERT_TESTS=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCDINSERT_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

build-fuzz: deps
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCDINSERT_FUZZ=ON -DCDINSERT_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

# Builds every piece the program runs or loads (the program, its renderer
# and its CUPS and TagLib modules), not the tests; make test builds the rest. Both make
# run and make install build it so.
program: run-deps
	@cmake -S . -B $(BUILD) $(NEW_TREE_WITHOUT_TESTS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target cdinsert cdinsert-render cdinsert-cups cdinsert-tags

run: program
	CDINSERT_PRINTER=$${CDINSERT_PRINTER:-pdf:insert.pdf} $(BUILD)/bin/cdinsert

test: build build-asan build-fuzz
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

# A longer run of every fuzz target.
fuzz: build-fuzz
	scripts/run-fuzzers $(FUZZ_BUILD) 300

# Every benchmark, on a Release tree of its own; writes bench/RESULTS.md.
bench:
	@scripts/install-deps bench
	@bench/run $(BENCH_BUILD)

# A thousand complete runs with random dialogues, several at a time
# (SOAK_RUNS=N for another count); not part of make test.
soak: build
	$(BUILD)/tests/robustness/cdinsert_soak --runs=$${SOAK_RUNS:-1000}

install: program
	cmake --install $(BUILD)

# The Debian package, built from a copy of the tree and checked with
# lintian: $(DEB_BUILD)/cdinsert_VERSION_ARCH.deb.
deb:
	@scripts/install-deps deb
	scripts/build-deb $(DEB_BUILD) $(JOBS)

# Every tree the targets above make, and the package's folder.
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(DEB_BUILD)
