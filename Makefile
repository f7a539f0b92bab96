# The two entry points: `make run` and `make test`. Both install what is
# missing, build the interface and the back end, then run.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps web build test test-cpp test-web test-e2e run clean

all: build

deps:
	@bash scripts/install-deps.sh

# Type errors print in full; the bundler says only what is wrong.
web: deps
	@cd web && npx --no-install tsc --noEmit && npx --no-install vite build --logLevel warn

build: web
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	@$(MAKE) --no-print-directory test-cpp test-web test-e2e

test-cpp:
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The command contract test reads the back end's table from this build.
test-web:
	@cd web && QUILLBROOK_BUILD=$(CURDIR)/$(BUILD) npm test --silent

test-e2e:
	@cd web && QUILLBROOK_BIN=$(CURDIR)/$(BUILD)/quillbrook npm run --silent e2e

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then ./$(BUILD)/quillbrook; else ./$(BUILD)/quillbrook --serve; fi

clean:
	rm -rf $(BUILD) web/dist
