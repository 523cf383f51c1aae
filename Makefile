# Front doors of the project. `make run` and `make test` work on a fresh
# Debian 12 machine: they install what is missing, configure, build, then run
# the terminal or every test.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
SETTINGS ?= $(CURDIR)/config/demo-settings.conf
ARGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps configure build run officer test bench fuzz sanitize clean install uninstall package package-test windows-libs windows windows-test

all: build

deps:
	bash scripts/install-deps.sh

$(BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Runs the terminal with the demo settings; pass options with ARGS="-headless -port 8090".
# The officer-side service starts beside it (and stops with it) unless
# something already listens on its port.
run: build
	VEL_SETTINGS_FILE=$${VEL_SETTINGS_FILE:-$(SETTINGS)} bash scripts/run.sh $(BUILD_DIR) $(ARGS)

# Runs the officer-side service alone with the demo settings; options with
# OFFICER_ARGS="-port 8081 -data /tmp/book".
OFFICER_ARGS ?=
officer: build
	VEL_SETTINGS_FILE=$${VEL_SETTINGS_FILE:-$(SETTINGS)} ./$(BUILD_DIR)/vel-officer $(OFFICER_ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j 2

# The executable, its desktop entry and icons under PREFIX (staged under
# DESTDIR when given); uninstall removes exactly those files.
install: build
	PREFIX="$(PREFIX)" DESTDIR="$(DESTDIR)" BINARY="$(BUILD_DIR)/vel-terminal" bash scripts/desktop-install.sh install

uninstall:
	PREFIX="$(PREFIX)" DESTDIR="$(DESTDIR)" bash scripts/desktop-install.sh uninstall

# The Debian package (program, desktop entry, icons; dependencies computed
# from the program): $(BUILD_DIR)/vel-terminal_<version>_<arch>.deb.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# Installs that package with apt, checks the installed program answers, and
# removes it again, checking nothing is left (needs root or sudo).
package-test: package
	bash tests/packaging/deb_install_test.sh $$(ls -t $(BUILD_DIR)/vel-terminal_*.deb | head -1)

# The libraries of the Windows build, made from Debian's source packages with
# MinGW-w64 into a cache outside the clone (docs/windows-libraries.md); a
# second run finds the cache and does nothing.
windows-libs:
	bash scripts/windows/build-libs.sh

# The Windows program and its installer, cross-built with MinGW-w64:
# build-windows/vel-terminal.exe and build-windows/VEL-TIRA-Setup-<version>.exe.
# Signed (the installed program, the uninstaller and the setup) with
# SIGN_CERT=<PEM certificate> SIGN_KEY=<PEM key>, or SIGN_PKCS12=<file>
# SIGN_PASS_FILE=<file holding its password>; SIGN_TIMESTAMP=<RFC 3161
# server> adds a timestamp. Without a certificate the build says it is
# unsigned.
# The folder is configured with the test programs, which only windows-test
# builds. Its cached library paths are dropped when the libraries' cache
# folder changed (a new build script means a new folder).
WINDOWS_BUILD_DIR ?= build-windows
SIGN_CERT ?=
SIGN_KEY ?=
SIGN_PKCS12 ?=
SIGN_PASS_FILE ?=
SIGN_TIMESTAMP ?=
abs_or_empty = $(if $(1),$(abspath $(1)))
windows: windows-libs
	@libs=$$(bash scripts/windows/build-libs.sh --prefix); \
	if [ -f $(WINDOWS_BUILD_DIR)/CMakeCache.txt ] && ! grep -qF "$$libs" $(WINDOWS_BUILD_DIR)/CMakeCache.txt; then \
		echo "windows: the libraries changed; configuring $(WINDOWS_BUILD_DIR) afresh"; \
		rm -f $(WINDOWS_BUILD_DIR)/CMakeCache.txt; \
	fi
	cmake -S . -B $(WINDOWS_BUILD_DIR) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DVEL_BUILD_TESTS=ON \
		-DVEL_SIGN_CERT="$(call abs_or_empty,$(SIGN_CERT))" -DVEL_SIGN_KEY="$(call abs_or_empty,$(SIGN_KEY))" \
		-DVEL_SIGN_PKCS12="$(call abs_or_empty,$(SIGN_PKCS12))" \
		-DVEL_SIGN_PASS_FILE="$(call abs_or_empty,$(SIGN_PASS_FILE))" -DVEL_SIGN_TIMESTAMP="$(SIGN_TIMESTAMP)"
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS) --target vel-terminal windows-installer

# The Windows checks under Wine: the unit test programs (those of every
# folder under tests/ but the Linux window's, the officer-side service's and
# the browser's), the libraries, the system layer, the window's controls, the
# program headless, the installer and uninstaller, and the same answers as
# the Linux build (which it builds too).
windows-test: windows build
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)
	cd $(WINDOWS_BUILD_DIR) && ctest --output-on-failure

bench:
	bash bench/run.sh

fuzz:
	bash fuzz/run.sh

# Sanitizer builds of the tests: make sanitize SAN=address,undefined (CI runs
# this one, leaks checked) or make sanitize SAN=thread. Each has its own build
# directory; the suppression files say why each entry is there. The browser
# (e2e) and native window tests are left to `make test`: they drive Chromium
# and WebKitGTK, whose own allocations the leak checker would report, and
# under the sanitizer they would take most of CI's time; the terminal's code
# they reach is run by the api and app suites here.
SAN ?= address,undefined
comma := ,
SAN_BUILD_DIR = build-san-$(subst $(comma),-,$(SAN))
SAN_DIR = $(CURDIR)/scripts/sanitizers
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	LSAN_OPTIONS=suppressions=$(SAN_DIR)/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	TSAN_OPTIONS=suppressions=$(SAN_DIR)/tsan.supp:halt_on_error=1:second_deadlock_stack=1
sanitize: deps
	cmake -S . -B $(SAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEL_SANITIZE=$(SAN)
	cmake --build $(SAN_BUILD_DIR) -j $(JOBS)
	cd $(SAN_BUILD_DIR) && $(SAN_ENV) ctest --output-on-failure -j 2 -E '^(e2e|window)$$'

clean:
	rm -rf $(BUILD_DIR) build-*
