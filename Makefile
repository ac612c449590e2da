# build: compile the page and the server.  run: build and start the app.
# test: every test.  bench: every benchmark (never part of the tests).
# run, test and bench first install what is missing (scripts/setup); build never does, so it
# asks for no package manager or password.
# windows: dist/SarvelPriceManager.exe, cross-built; its tests run under wine.
BUILD ?= build
WINBUILD ?= build-windows
JOBS ?= 2

.PHONY: setup build run test test-server test-unit test-store test-e2e test-windows windows bench clean

setup:
	bash scripts/setup

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

run: setup
	$(MAKE) --no-print-directory build
	./$(BUILD)/sarvel-price-manager

# The browser tests leave the processor half idle while they wait on the browser: the Windows
# cross-build runs beside them, each printing its output when it ends.
test: setup
	$(MAKE) --no-print-directory build
	$(MAKE) --no-print-directory test-server test-unit test-store
	$(MAKE) --no-print-directory -j2 --output-sync=target test-e2e windows
	$(MAKE) --no-print-directory test-windows

test-server:
	bash scripts/with-keyring ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

test-unit:
	node --test tests/page/unit/

# The sync against a real WooCommerce, set up afresh from ../shared/woocommerce (skipped, saying why,
# when that folder is absent).
test-store:
	SARVEL_EXE=$(abspath $(BUILD))/sarvel-price-manager node --test --test-concurrency=1 tests/store/

# Two files at a time: each spends most of its time waiting on its browser or the program.
test-e2e:
	SARVEL_EXE=$(abspath $(BUILD))/sarvel-price-manager node --test --test-concurrency=2 tests/page/e2e/

# wine keeps its Windows folders in a prefix of the build's own, made on first use.
windows test-windows: export WINEPREFIX = $(abspath $(WINBUILD))/wine
windows test-windows: export WINEDEBUG = -all
# No prompt to install wine's .NET or HTML engines: the program needs neither. No menu entries of
# the Linux desktop made from the program's shortcuts.
windows test-windows: export WINEDLLOVERRIDES = mscoree,mshtml,winemenubuilder.exe=

# The Unicode table comes from the Linux build, which has utf8proc.
windows: setup
	$(MAKE) --no-print-directory build
	cmake -S . -B $(WINBUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DSARVEL_UNICODE_TABLE=$(abspath $(BUILD))/unicode_table.cpp >/dev/null
	cmake --build $(WINBUILD) -j$(JOBS)
	mkdir -p dist
	x86_64-w64-mingw32-strip -o dist/SarvelPriceManager.exe $(WINBUILD)/sarvel-price-manager.exe

test-windows: windows
	ctest --test-dir $(WINBUILD) --output-on-failure -j$(JOBS)
	SARVEL_EXE=$(abspath $(BUILD))/sarvel-price-manager SARVEL_WINDOWS_EXE=$(abspath dist)/SarvelPriceManager.exe \
	  node --test --test-concurrency=1 tests/windows/

bench: setup
	$(MAKE) --no-print-directory build
	bash scripts/bench $(BUILD)

clean:
	rm -rf $(BUILD) $(WINBUILD) dist
