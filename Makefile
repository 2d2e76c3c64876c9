# The two commands of the README: `make run` and `make test`.
BUILD ?= build
# The README's second demonstration machine (`make run-second`): its program
# folder, with its own drive C: in it, the user's own beside the first
# machine's drives C: and A:.
SECOND ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/Rosterra/second
# The suite's second build, under the address and undefined-behaviour sanitizers.
SANITIZED ?= build-sanitized
JOBS ?= $(shell nproc)
# CI sets CCACHE=OFF to build as a fresh machine does.
CCACHE ?= ON
# The fuzz targets' own build, run inside the main one, takes its job count
# from here, as `cmake --build` does when it is given no -j.
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)
# A test still running after this many seconds is stopped and fails under its
# name (the limit the build gives every test, ROSTERRA_TEST_TIMEOUT; ctest's
# --timeout covers any test without one).
TEST_TIMEOUT ?= 300
CTEST = ctest --output-on-failure --no-tests=error --timeout $(TEST_TIMEOUT) -j$(JOBS)

.PHONY: run run-second test test-sanitized run-sanitized deps configure configure-sanitized build program

deps:
	@sh tools/install-deps.sh

# A new build folder is generated for Ninja, which keeps every core busy across
# the libraries; an existing one keeps the generator it was made with.
configure: deps
	@gen=; [ -f "$(BUILD)/CMakeCache.txt" ] || gen="-G Ninja"; \
	cmake -S . -B "$(BUILD)" $$gen -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROSTERRA_CCACHE=$(CCACHE) \
		-DROSTERRA_TEST_TIMEOUT=$(TEST_TIMEOUT) >/dev/null

# Everything: the program, the tests, the fuzz targets and the benchmarks.
build: configure
	cmake --build "$(BUILD)" -j$(JOBS)

# Only what the program needs: itself, the plug-in and the data tools.
program: configure
	cmake --build "$(BUILD)" -j$(JOBS) --target program

run: program
	sh tools/prepare-data.sh "$(BUILD)"
	"$(BUILD)/bin/Rosterra"

# The second machine: the program just built copied into its folder, its data
# folder laid out once, and the program started there.
run-second: program
	sh tools/second-machine.sh "$(BUILD)" "$(SECOND)"

test: build
	cd "$(BUILD)" && QT_QPA_PLATFORM=offscreen $(CTEST)

# Every test again under the address and undefined-behaviour sanitizers: any
# report ends its program with an error, so the test fails. Leaks are checked
# too: offscreen, Qt frees its own allocations at exit, so no report needs
# suppressing. The options also hold while the build lists each program's tests.
SANITIZER_ENV = UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1
# On a display Qt also starts its D-Bus thread, whose buffer the system's D-Bus
# library still holds at exit: the program's runs there pass over leaks made
# inside that library, and only there. The file is named from the checkout,
# where the program runs, so that no character of the checkout's path (a
# blank, a quote) reaches the sanitizers' options, which have no escapes.
DISPLAY_LSAN_OPTIONS = LSAN_OPTIONS=suppressions=tools/lsan-display.supp

configure-sanitized: deps
	@gen=; [ -f "$(SANITIZED)/CMakeCache.txt" ] || gen="-G Ninja"; \
	cmake -S . -B "$(SANITIZED)" $$gen -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROSTERRA_CCACHE=$(CCACHE) \
		-DROSTERRA_TEST_TIMEOUT=$(TEST_TIMEOUT) -DROSTERRA_SANITIZE=ON >/dev/null

test-sanitized: configure-sanitized
	$(SANITIZER_ENV) cmake --build "$(SANITIZED)" -j$(JOBS)
	cd "$(SANITIZED)" && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen $(CTEST)

# The program under the sanitizers, on the display, as `make run` starts it:
# any report at all (a leak of ours at its exit included) ends it with an error.
run-sanitized: configure-sanitized
	cmake --build "$(SANITIZED)" -j$(JOBS) --target program
	sh tools/prepare-data.sh "$(SANITIZED)"
	$(SANITIZER_ENV) $(DISPLAY_LSAN_OPTIONS) "$(SANITIZED)/bin/Rosterra"
