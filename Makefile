BUILD ?= build
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-windows
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: deps configure build test demo bench install package windows fuzz clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOSK_WARNINGS_AS_ERRORS=ON > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# What scripts/demo.sh runs: the sample-level generator, the level reader, the level compiler
# and the data files beside them; the tests and everything else stay unbuilt.
DEMO_TARGETS = levelgen levelinfo convert-cli vosk_data

demo: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)
	@bash scripts/demo.sh $(BUILD)

bench: build
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

# Programs into $(PREFIX)/bin as vosk-convert, vosk-convert-cli, vosk-pellox, vosk-pellox-cli and
# vosk-levelinfo; data into $(PREFIX)/share/vosk; manual pages, menu entries and icons into $(PREFIX)/share.
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package (vosk_VERSION_ARCH.deb) in $(BUILD).
package: build
	@cd $(BUILD) && cpack -G DEB

# The command-line programs for 64-bit Windows, cross-built with mingw-w64, and
# $(WINDOWS_BUILD)/vosk-VERSION-windows-x64.zip with them, their data files and a README.
windows: deps
	@JOBS=$(JOBS) bash scripts/build-windows.sh $(WINDOWS_BUILD)

# The fuzz targets with clang's libFuzzer and sanitizers, in a build folder of their own; each
# runs FUZZ_SECONDS seconds.
fuzz:
	@bash scripts/install-deps.sh --fuzz
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVOSK_WARNINGS_AS_ERRORS=ON \
		-DVOSK_BUILD_FUZZ=ON -DVOSK_BUILD_APPS=OFF -DVOSK_BUILD_TESTS=OFF -DVOSK_BUILD_BENCH=OFF > /dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
