# The two entry points: `make run` and `make test`. Both install what is
# missing, build the interface and the back end, then run.
BUILD ?= build
JOBS ?= $(shell nproc)

# The Debian package's own build folder (Release, packaging settings).
PACKAGE_BUILD ?= build-package
# The maker's rate-pack public key, 64 hex digits; empty: the package accepts no rate pack.
QB_RATES_PUBKEY ?=

.PHONY: all deps deps-package web build test test-cpp test-web test-e2e run clean package package-test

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

# The .deb in $(PACKAGE_BUILD)/, then its checks (lintian, appstreamcli,
# desktop-file-validate, no build-machine paths, the declared dependencies).
deps-package:
	@bash scripts/install-deps.sh --packaging

package: web deps-package
	@cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DQB_PACKAGING=ON \
	  -DQB_RATES_PUBKEY="$(QB_RATES_PUBKEY)" >/dev/null
	@cmake --build $(PACKAGE_BUILD) -j$(JOBS) --target quillbrook qb_package_files
	@rm -f $(PACKAGE_BUILD)/quillbrook_*.deb
	@cd $(PACKAGE_BUILD) && cpack -G DEB >/dev/null
	@bash packaging/check-package.sh $(PACKAGE_BUILD)/quillbrook_*.deb $(CURDIR) $(CURDIR)/$(PACKAGE_BUILD)

# On demand: the package installed into a clean Debian 12 root, started
# under Xvfb, a vault set up; screenshot in $(BUILD)/package-test/.
package-test: package
	@bash packaging/package-test.sh $(PACKAGE_BUILD)/quillbrook_*.deb $(BUILD)/package-test

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then ./$(BUILD)/quillbrook; else ./$(BUILD)/quillbrook --serve; fi

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD) web/dist
