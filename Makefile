# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
# CI sets CCACHE=OFF to build as a fresh machine does.
CCACHE ?= ON

.PHONY: run test deps configure build program

deps:
	@sh tools/install-deps.sh

# A new build folder is generated for Ninja, which keeps every core busy across
# the libraries; an existing one keeps the generator it was made with.
configure: deps
	@gen=; [ -f $(BUILD)/CMakeCache.txt ] || gen="-G Ninja"; \
	cmake -S . -B $(BUILD) $$gen -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROSTERRA_CCACHE=$(CCACHE) >/dev/null

# Everything: the program, the tests, the fuzz targets and the benchmarks.
build: configure
	cmake --build $(BUILD) -j$(JOBS)

# Only what the program needs: itself, the plug-in and the data tools.
program: configure
	cmake --build $(BUILD) -j$(JOBS) --target program

run: program
	sh tools/prepare-data.sh $(BUILD)
	$(BUILD)/bin/Rosterra

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j$(JOBS)
