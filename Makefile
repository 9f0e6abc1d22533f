# Two entry points: `make run` builds and starts the program, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
# `make install` builds in a directory of its own, with optimisation and the debugging
# information kept (nothing stripped), and without the tests.
PREFIX ?= /usr/local
DESTDIR ?=
INSTALL_BUILD ?= build-install

.PHONY: run test check build build-tests test-sanitize bench install uninstall deb clean

# WERROR=ON makes every warning an error (CI does so; see .ci/run).
WERROR ?= OFF
configure = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVAT_WERROR=$(WERROR) $(CMAKE_EXTRA)

# The program alone: builds whether or not GoogleTest is installed.
build:
	$(configure) -DKORVAT_TESTS=AUTO >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target korvat

build-tests:
	$(configure) -DKORVAT_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/korvat

test: build-tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_EXTRA)

# The edit-and-test loop: the unit and end-to-end tests, without the packaging checks (which
# build the package and install) and the accuracy run; about 15 s once built.
check: build-tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE 'packaging|accuracy' $(CTEST_EXTRA)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer. The packaging checks
# build and install the program without the sanitizers, so `make test` has run them already.
test-sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_EXTRA=-DKORVAT_SANITIZE=ON CTEST_EXTRA="-LE packaging"

bench: build-tests
	for b in $(BUILD)/bench/*_bench; do $$b; done

configure-install = cmake -S . -B $(INSTALL_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DKORVAT_TESTS=OFF -DKORVAT_BENCH=OFF -DCMAKE_INSTALL_PREFIX="$(PREFIX)"

install:
	$(configure-install) >/dev/null
	cmake --build $(INSTALL_BUILD) -j $(JOBS) --target korvat
	DESTDIR="$(DESTDIR)" cmake --install $(INSTALL_BUILD)

uninstall:
	$(configure-install) >/dev/null
	DESTDIR="$(DESTDIR)" cmake --build $(INSTALL_BUILD) --target uninstall

# The Debian package, built from a clean copy of the tree: korvat_<version>_<arch>.deb in DEB_OUT.
DEB_OUT ?= build-deb
deb:
	JOBS=$(JOBS) tools/build-deb $(DEB_OUT)

clean:
	rm -rf $(BUILD) build build-sanitize build-install $(INSTALL_BUILD) build-fuzz $(DEB_OUT)
