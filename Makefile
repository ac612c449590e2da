# build: compile the page and the server.  run: build and start the app.
# test: every test.  bench: every benchmark (never part of the tests).
# run, test and bench first install what is missing (scripts/setup); build never does, so it
# asks for no package manager or password.
BUILD ?= build
JOBS ?= 2

.PHONY: setup build run test test-server test-unit test-e2e bench clean

setup:
	bash scripts/setup

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

run: setup
	$(MAKE) --no-print-directory build
	./$(BUILD)/sarvel-price-manager

test: setup
	$(MAKE) --no-print-directory build
	$(MAKE) --no-print-directory test-server test-unit test-e2e

test-server:
	bash scripts/with-keyring ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

test-unit:
	node --test tests/page/unit/

test-e2e:
	SARVEL_EXE=$(abspath $(BUILD))/sarvel-price-manager node --test --test-concurrency=1 tests/page/e2e/

bench: setup
	$(MAKE) --no-print-directory build
	bash scripts/bench $(BUILD)

clean:
	rm -rf $(BUILD)
