# make run   asks for a display, installs what is missing, builds the bundle and opens Wendrik
# make test  installs what is missing, builds and runs the tests
# make build only builds; make bench runs the start-up, `file`, metadata index, PowerPC scan and extensions window benchmarks
BUILD ?= build
JOBS ?= $(shell nproc)
APP := $(BUILD)/Wendrik.app/Contents/MacOS/Wendrik

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The display is asked for first; then only the bundle is built, no test, benchmark or fuzzer.
run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "Wendrik is a desktop program and needs a display, but neither DISPLAY nor WAYLAND_DISPLAY is set."; \
	  echo "Start it from a desktop session, or under Xvfb: xvfb-run make run"; \
	  exit 1; \
	fi
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target Wendrik
	$(APP)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest -j $(JOBS) --output-on-failure --timeout 300

bench: build
	bench/startup.py $(BUILD)
	$(BUILD)/bench/file_tool_bench $(BUILD)/Wendrik.app/Contents/MacOS/bin/file
	$(BUILD)/bench/programme_scan_bench
	$(BUILD)/bench/index_gather
	$(BUILD)/bench/extensions_window_bench

clean:
	rm -rf $(BUILD)
