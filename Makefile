# Tekamora: one-command set-up, build, run and test.
BUILD      ?= build/release
SAN_BUILD  ?= build/sanitize
BENCH_BUILD?= build/bench
FUZZ_BUILD ?= build/fuzz
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
CMAKE_COMMON = -G Ninja -DTEKAMORA_WERROR=ON

.PHONY: all deps configure build run test test-sanitize bench bench-window fuzz format clean install uninstall package

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display here; run it under a virtual one: xvfb-run -a $(BUILD)/app/tekamora resources/Crateline.xsb"; \
	else \
	  $(BUILD)/app/tekamora resources/Crateline.xsb; \
	fi

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DTEKAMORA_SANITIZE=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release \
	  -DTEKAMORA_BUILD_BENCH=ON -DTEKAMORA_BUILD_TESTS=OFF -DTEKAMORA_BUILD_UI=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

# The whole game's start-up to its first frame and the board's painting (need the window, so a
# build of their own).
bench-window: deps
	cmake -S . -B $(BENCH_BUILD)-window $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release \
	  -DTEKAMORA_BUILD_BENCH=ON -DTEKAMORA_BUILD_TESTS=OFF
	cmake --build $(BENCH_BUILD)-window -j $(JOBS) --target startup_bench render_bench browser_bench
	$(BENCH_BUILD)-window/bench/startup_bench
	$(BENCH_BUILD)-window/bench/render_bench
	$(BENCH_BUILD)-window/bench/browser_bench

fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DTEKAMORA_BUILD_FUZZ=ON -DTEKAMORA_BUILD_TESTS=OFF -DTEKAMORA_BUILD_UI=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Installs into $(PREFIX) (and below $(DESTDIR), for staging); then refreshes the desktop's
# caches of file types, menu entries and icons when installing for real.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)
	@if [ -z "$(DESTDIR)" ]; then \
	  ! command -v update-mime-database >/dev/null || update-mime-database $(PREFIX)/share/mime; \
	  ! command -v update-desktop-database >/dev/null || update-desktop-database -q $(PREFIX)/share/applications; \
	  ! command -v gtk-update-icon-cache >/dev/null || gtk-update-icon-cache -q -t -f $(PREFIX)/share/icons/hicolor; \
	fi

# Removes what the last `make install` put in place (listed in the build's install manifest).
uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "Nothing installed from $(BUILD)"; exit 1; }
	xargs -d '\n' rm -f < $(BUILD)/install_manifest.txt
	rm -f $(BUILD)/install_manifest.txt

# The Debian package, in $(BUILD) (tools/test-package.sh installs and tries it).
package:
	@TEKAMORA_EXTRA_PACKAGES="dpkg-dev file" scripts/install-deps.sh
	$(MAKE) build
	cd $(BUILD) && cpack -G DEB

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
