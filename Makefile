BUILD ?= build
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-windows
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: deps configure build test demo demo-configure windows-sources bench install package windows fuzz clean

CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOSK_WARNINGS_AS_ERRORS=ON
# Everything, also in a tree make demo configured first with less.
ALL_PARTS = -DVOSK_BUILD_APPS=ON -DVOSK_BUILD_TESTS=ON -DVOSK_BUILD_BENCH=ON -DVOSK_MAN_PAGES=ON
# The demo's programs need neither Qt nor the test frameworks nor help2man, so a tree made for
# the demo alone leaves out what needs them.
DEMO_PARTS = -DVOSK_BUILD_APPS=OFF -DVOSK_BUILD_TESTS=OFF -DVOSK_BUILD_BENCH=OFF -DVOSK_MAN_PAGES=OFF

deps:
	@bash scripts/install-deps.sh

configure: deps
	@$(CONFIGURE) $(ALL_PARTS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The Windows programs are cross-built by the tests too.
test: build windows-sources
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# What scripts/demo.sh runs: the sample-level generator, the level reader, the level compiler
# and the data files beside them; the tests and everything else stay unbuilt.
DEMO_TARGETS = levelgen levelinfo convert-cli vosk_data

# A tree configured already (make build, make test) is used as it is.
demo-configure:
	@bash scripts/install-deps.sh --demo
	@$(CONFIGURE) $$([ -f $(BUILD)/CMakeCache.txt ] || echo "$(DEMO_PARTS)") > /dev/null

demo: demo-configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)
	@bash scripts/demo.sh $(BUILD)

# The Debian sources of libdeflate and libpng that the Windows build compiles, unpacked once
# into build-deps/; the Linux build goes on without them.
windows-sources: deps
	@for source in "libdeflate libdeflate-dev" "libpng1.6 libpng-dev"; do \
	  bash scripts/fetch-debian-source.sh $$source build-deps > /dev/null || \
	    echo "Warning: the Debian source of $${source%% *} could not be fetched; the Windows build needs it" >&2; \
	done

bench: build
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

# Programs into $(PREFIX)/bin as vosk-convert, vosk-convert-cli, vosk-pellox, vosk-pellox-cli and
# vosk-levelinfo; data into $(PREFIX)/share/vosk; manual pages, menu entries and icons into $(PREFIX)/share.
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package (vosk_VERSION_ARCH.deb) in $(BUILD).
package: build
	@cd $(BUILD) && cpack -G DEB

# All programs for 64-bit Windows, cross-built with mingw-w64 (the windows against a static Qt
# built once from Debian's source into ~/.cache/vosk), and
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
