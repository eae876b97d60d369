# Front door of the build. CMake does the work; these targets are the commands people type.
BUILD       ?= build
ASAN_BUILD  ?= build-asan
FUZZ_BUILD  ?= build-fuzz
BENCH_BUILD ?= build-bench
CLANG_BUILD ?= build-clang
WEB_BUILD   ?= build-web
WEB_CMAKE_BUILD ?= build-web-cmake
WEB_PORT    ?= 8080
WINDOWS_BUILD ?= build-windows
PACKAGE_BUILD ?= build-package
PREFIX      ?= /usr/local
DESTDIR     ?=
FUZZ_SECONDS ?= 30
SOAK_RUNS   ?= 20000
SOAK_SHORT_RUNS ?= 300
SOAK_FIRST  ?= 0
SOAK_PTY_RUNS ?= 400
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)
# ctest runs JOBS test cases at a time and fails one that runs longer than TEST_TIMEOUT
# seconds, so that a test that hangs fails instead of holding up the run.
TEST_TIMEOUT ?= 300
CTEST       := ctest --output-on-failure -j$(JOBS) --timeout $(TEST_TIMEOUT)
GENERATOR   := -G Ninja
# Warnings are errors in CI and for developers who ask (make test WERROR=ON); a user's plain
# build goes on through a warning that a newer compiler adds.
WERROR      ?= OFF
# The install prefix is the build's: the man page and --help name it.
CONFIGURE   := cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
               -DVARDELN_WERROR=$(WERROR) -DCMAKE_INSTALL_PREFIX="$(PREFIX)"

.PHONY: all run test test-sanitize fuzz bench soak soak-short memcheck install uninstall \
  man-lint format format-check clean deps test-clang cross-check soak-pty \
  test-numbers-long test-format-exhaustive web test-web serve-web bench-web screenshot package \
  windows test-windows windows-package bench-windows

all: $(BUILD)/vardeln

# The Debian packages the build needs, installed once when missing.
deps:
	tools/install-deps

$(BUILD)/build.ninja:
	tools/install-deps
	$(CONFIGURE)

$(BUILD)/vardeln: FORCE | $(BUILD)/build.ninja
	cmake --build $(BUILD) --parallel $(JOBS) --target vardeln

run: all
	./$(BUILD)/vardeln

test: | $(BUILD)/build.ninja
	$(CONFIGURE) > /dev/null
	cmake --build $(BUILD) --parallel $(JOBS)
	$(CTEST) --test-dir $(BUILD)

# The number format against MPFR on millions of operands (about 75 s; not in CI).
NUMBERS_PAIRS ?= 5000000
NUMBERS_STEPS ?= 200000
test-numbers-long: | $(BUILD)/build.ninja
	cmake --build $(BUILD) --parallel $(JOBS) --target numbers_long
	./$(BUILD)/tests/numbers_long $(NUMBERS_PAIRS) $(NUMBERS_STEPS)

# The number form over every finite single against the exact decimal reference, on
# EXHAUSTIVE_THREADS threads (about 10 minutes on 4; not in CI).
EXHAUSTIVE_THREADS ?= $(JOBS)
test-format-exhaustive: | $(BUILD)/build.ninja
	cmake --build $(BUILD) --parallel $(JOBS) --target number_format_exhaustive
	./$(BUILD)/tests/number_format_exhaustive $(EXHAUSTIVE_THREADS)

# Unit and end-to-end tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	tools/install-deps --all
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DVARDELN_SANITIZE=ON \
	  -DVARDELN_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) --parallel $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(CTEST) --test-dir $(ASAN_BUILD)

# Every test built with clang++, then the scripted corpus through the GCC and the clang
# program, compared byte for byte.
test-clang: all
	tools/install-deps --all
	cmake -S . -B $(CLANG_BUILD) $(GENERATOR) -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDELN_WERROR=$(WERROR)
	cmake --build $(CLANG_BUILD) --parallel $(JOBS)
	$(CTEST) --test-dir $(CLANG_BUILD)
	tools/compare-runs --keep $(CLANG_BUILD)/compare-failures $(BUILD)/vardeln $(CLANG_BUILD)/vardeln

# The program and the unit tests cross-built for each CPU of cmake/cross-targets.txt (ARCH:
# aarch64 armhf i686 s390x, or some of them), the unit tests run under qemu on the targets of
# CROSS_UNIT_TESTS, then the scripted corpus through the native and each cross program, compared
# byte for byte (tools/cross-check). The end-to-end tests (the program in a pseudo-terminal,
# read through libvterm) run on the native build only.
ARCH ?= aarch64 armhf i686 s390x
CROSS_UNIT_TESTS ?= $(ARCH)
cross-check: all
	tools/install-deps --cross
	set -e; for target in $(ARCH); do \
	  unit=--no-unit-tests; \
	  case " $(CROSS_UNIT_TESTS) " in *" $$target "*) unit= ;; esac; \
	  JOBS=$(JOBS) WERROR=$(WERROR) tools/cross-check $$unit $$target $(BUILD)/vardeln; \
	done

# Every libFuzzer target for FUZZ_SECONDS seconds each, under ASan and UBSan.
fuzz:
	tools/install-deps --all
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVARDELN_FUZZ=ON -DVARDELN_SANITIZE=ON -DBUILD_TESTING=ON
	cmake --build $(FUZZ_BUILD) --parallel $(JOBS)
	tools/run-fuzzers $(FUZZ_BUILD)/tests $(FUZZ_SECONDS)

# BENCH_BASELINE: the commit the figures are set beside (by default the last before the console's
# one output path); empty for this build's figures alone.
BENCH_BASELINE ?= dc5c774
bench:
	tools/install-deps --all
	cmake -S . -B $(BENCH_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DVARDELN_BENCH=ON \
	  -DBUILD_TESTING=ON
	cmake --build $(BENCH_BUILD) --parallel $(JOBS)
	BENCH_JOBS=$(JOBS) tools/bench $(BENCH_BUILD) $(if $(BENCH_BASELINE),--baseline $(BENCH_BASELINE))

# The sanitizer build of the program alone, for the soak.
$(ASAN_BUILD)/vardeln: FORCE
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DVARDELN_SANITIZE=ON \
	  -DVARDELN_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) --parallel $(JOBS) --target vardeln

# The whole program on random standard input under ASan and UBSan, SOAK_RUNS runs from stream
# SOAK_FIRST; soak-short is the few that CI runs.
soak: $(ASAN_BUILD)/vardeln
	tools/soak $(ASAN_BUILD)/vardeln $(SOAK_RUNS) $(SOAK_FIRST)

soak-short: $(ASAN_BUILD)/vardeln
	tools/soak $(ASAN_BUILD)/vardeln $(SOAK_SHORT_RUNS) $(SOAK_FIRST)

# Random typing, pastes and resizes at the sanitizer build in a pseudo-terminal, SOAK_PTY_RUNS
# runs from SOAK_FIRST; CI runs a short one.
soak-pty: $(ASAN_BUILD)/vardeln
	cmake --build $(ASAN_BUILD) --parallel $(JOBS) --target pty_soak
	tools/soak-pty $(ASAN_BUILD) $(SOAK_PTY_RUNS) $(SOAK_FIRST)

# The scripted roads under valgrind's memcheck: no errors, no leaks.
memcheck: all
	tools/memcheck $(BUILD)/vardeln

# cmake --install of a build configured for PREFIX: the program, the man page (whose FILES
# name PREFIX) and the guide with the licence. The files it installed are listed in
# $(BUILD)/install_manifest.txt, which uninstall reads.
install: | $(BUILD)/build.ninja
	$(CONFIGURE) > /dev/null
	cmake --build $(BUILD) --parallel $(JOBS) --target vardeln
	tools/install-tree install "$(BUILD)" "$(DESTDIR)"

# Removes what install put there, and the folders it leaves empty (the doc folder, and any it
# made on the way to it).
uninstall:
	tools/install-tree uninstall "$(BUILD)" "$(DESTDIR)"

# The Debian package vardeln_VERSION_ARCH.deb in $(PACKAGE_BUILD), for this machine's
# architecture; with PACKAGE_ARCH=aarch64 (or armhf ...) for that cross target.
package:
	tools/install-deps --package
	tools/make-package $(PACKAGE_BUILD)$(if $(PACKAGE_ARCH),-$(PACKAGE_ARCH) $(PACKAGE_ARCH))

# The man page through mandoc's checker: not even a style message.
man-lint: | $(BUILD)/build.ninja
	$(CONFIGURE) > /dev/null
	mandoc -Tlint $(BUILD)/man/vardeln.1

# The browser program: build-web/ holds static files only (README "In a browser"). The
# emscripten build is a CMake configure of its own; its node scripts find acorn, which
# Debian's emscripten lacks, in the project's node_modules.
WEB_ENV := NODE_PATH=$(CURDIR)/node_modules
XTERM   := node_modules/@xterm/xterm
web:
	tools/install-deps --web
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_CMAKE_BUILD) $(GENERATOR) -DVARDELN_WEB=ON \
	  -DCMAKE_BUILD_TYPE=Release -DVARDELN_WERROR=$(WERROR) > /dev/null
	$(WEB_ENV) cmake --build $(WEB_CMAKE_BUILD) --parallel $(JOBS)
	rm -rf $(WEB_BUILD) && mkdir -p $(WEB_BUILD)/xterm
	cp $(WEB_CMAKE_BUILD)/hosts/web/vardeln.js $(WEB_CMAKE_BUILD)/hosts/web/vardeln.wasm $(WEB_BUILD)/
	cp hosts/web/node_entry.js $(WEB_BUILD)/vardeln-node.js
	cp hosts/web/page/index.html hosts/web/page/*.js hosts/web/page/*.css \
	  hosts/web/page/manifest.webmanifest hosts/web/page/icon.svg $(WEB_BUILD)/
	rsvg-convert -w 192 -h 192 hosts/web/page/icon.svg -o $(WEB_BUILD)/icon-192.png
	rsvg-convert -w 512 -h 512 hosts/web/page/icon.svg -o $(WEB_BUILD)/icon-512.png
	sed '/^\/\/# sourceMappingURL=/d' $(XTERM)/lib/xterm.mjs > $(WEB_BUILD)/xterm/xterm.js
	cp $(XTERM)/css/xterm.css $(WEB_BUILD)/xterm/
	cp $(XTERM)/LICENSE $(WEB_BUILD)/xterm/LICENSE.txt
	node hosts/web/build_page.mjs $(WEB_BUILD)

# The page's modules under node's test runner (tests/web/unit/); the scripted corpus through
# the native program and under node, byte for byte; then the page in each browser engine of
# WEB_ENGINES (tests/web/browser_test.mjs).
WEB_ENGINES ?= chromium,firefox,webkit
test-web: all web
	node --test tests/web/unit/
	tools/compare-runs --keep $(WEB_BUILD)-compare-failures $(BUILD)/vardeln \
	  "node $(WEB_BUILD)/vardeln-node.js"
	cmake --build $(BUILD) --parallel $(JOBS) --target native_screens
	node tests/web/browser_test.mjs $(WEB_BUILD) $(BUILD)/tests/native_screens --engines $(WEB_ENGINES)

# docs/browser.png: the page after the README's first worked example, and docs/browser-phone.png
# the same on a phone held sideways.
screenshot: all web
	cmake --build $(BUILD) --parallel $(JOBS) --target native_screens
	node tests/web/browser_test.mjs $(WEB_BUILD) $(BUILD)/tests/native_screens --screenshot docs/browser.png

# Transfer size, start-up, key-to-screen and idle figures of the page in headless chromium,
# and a batch of designs under node against the native program, each beside its target.
bench-web: all web
	node tests/web/bench_web.mjs $(WEB_BUILD) $(BUILD)/vardeln

# Serves build-web/ on 127.0.0.1 (WEB_PORT) until interrupted.
serve-web: web
	node tests/web/static_server.mjs $(WEB_BUILD) $(WEB_PORT)

# vardeln.exe for x86-64 Windows 10 and later, cross-built with mingw-w64 in $(WINDOWS_BUILD)/
# (README "On Windows"); tools/run-windows runs it under wine.
windows:
	tools/install-deps --windows
	cmake -S . -B $(WINDOWS_BUILD) $(GENERATOR) -DCMAKE_TOOLCHAIN_FILE=cmake/windows-mingw.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DVARDELN_WERROR=$(WERROR) > /dev/null
	cmake --build $(WINDOWS_BUILD) --parallel $(JOBS) --target vardeln

# The Windows program's tests under wine (README "On Windows"): the unit tests built for
# Windows, the console driver's cases (tests/windows/) with the worked examples against the
# native program's screens, and the scripted corpus against $(BUILD)/vardeln byte for byte.
test-windows: all windows
	cmake --build $(BUILD) --parallel $(JOBS) --target native_screens in_pty
	cmake -S . -B $(WINDOWS_BUILD) -DVARDELN_NATIVE_BUILD=$(CURDIR)/$(BUILD) -DBUILD_TESTING=ON \
	  > /dev/null
	cmake --build $(WINDOWS_BUILD) --parallel $(JOBS)
	JOBS=$(JOBS) TEST_TIMEOUT=$(TEST_TIMEOUT) tools/test-windows $(WINDOWS_BUILD) $(BUILD)

# The Windows program's speed under wine beside the Linux program's, as ratios: a batch of
# 10,000 designs, the first complete screen, a key's echo (tools/bench-windows).
bench-windows: all windows
	cmake --build $(BUILD) --parallel $(JOBS) --target pty_probe in_pty
	cmake -S . -B $(WINDOWS_BUILD) -DVARDELN_NATIVE_BUILD=$(CURDIR)/$(BUILD) -DBUILD_TESTING=ON \
	  > /dev/null
	cmake --build $(WINDOWS_BUILD) --parallel $(JOBS) --target console_driver
	tools/bench-windows $(WINDOWS_BUILD) $(BUILD)

# $(WINDOWS_BUILD)/package/: vardeln-VERSION-windows-x86_64.zip and vardeln-VERSION-x86_64.msi.
windows-package: windows
	tools/make-windows-package $(WINDOWS_BUILD)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(CLANG_BUILD) $(PACKAGE_BUILD) \
	  build-cross-* $(WEB_BUILD) $(WEB_CMAKE_BUILD) $(WINDOWS_BUILD)

FORCE:
