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

.PHONY: all deps configure build run test bench fuzz sanitize clean install uninstall

all: build

deps:
	bash scripts/install-deps.sh

$(BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Runs the terminal with the demo settings; pass options with ARGS="-headless -port 8090".
run: build
	VEL_SETTINGS_FILE=$${VEL_SETTINGS_FILE:-$(SETTINGS)} ./$(BUILD_DIR)/vel-terminal $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j 2

# The executable, its desktop entry and icons under PREFIX (staged under
# DESTDIR when given); uninstall removes exactly those files.
install: build
	PREFIX="$(PREFIX)" DESTDIR="$(DESTDIR)" BINARY="$(BUILD_DIR)/vel-terminal" bash scripts/desktop-install.sh install

uninstall:
	PREFIX="$(PREFIX)" DESTDIR="$(DESTDIR)" bash scripts/desktop-install.sh uninstall

bench:
	bash bench/run.sh

fuzz:
	bash fuzz/run.sh

# ThreadSanitizer / AddressSanitizer builds of the tests: make sanitize SAN=thread
SAN ?= address
sanitize: deps
	cmake -S . -B build-$(SAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEL_SANITIZE=$(SAN)
	cmake --build build-$(SAN) -j $(JOBS)
	cd build-$(SAN) && ctest --output-on-failure

clean:
	rm -rf $(BUILD_DIR) build-*
