# Corvel Puzzle — top-level commands.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
LAUNCHER := $(shell command -v ccache >/dev/null 2>&1 && echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
CI_FLAGS := $(if $(CI),-DCORVEL_WERROR=ON,)
# A clean build on a small CI machine compiles in batches; UNITY=ON does the same here.
UNITY ?= $(if $(CI),ON,OFF)

# Every program the README shows how to run; `make play` builds them all.
PROGRAMS := corvel-puzzle corvel-sim corvel-server artgen

.PHONY: deps configure build test test-gcc build-clang test-clang play install package bench fuzz format clean gallery

deps:
	@scripts/deps.sh

build/debug/CMakeCache.txt:
	cmake -S . -B build/debug $(GEN) $(LAUNCHER) $(CI_FLAGS) -DCMAKE_BUILD_TYPE=Debug

configure: deps build/debug/CMakeCache.txt

build: configure
	cmake --build build/debug -j $(JOBS)

# Tests run in the sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer) made with
# gcc; the project must build with clang too, so `make test` builds that second. On CI the
# sanitizer build skips the benchmarks and the clang build the tests (`make test-clang` runs them).
CLANG_TESTS ?= $(if $(CI),OFF,ON)
# A good part of the suite waits on child games, servers and a browser: two more tests than
# cores keep the cores busy (on two cores, 342 s against 383 s for the suite).
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 2 )))
test: test-gcc build-clang

test-gcc:
	@scripts/deps.sh test
	cmake -S . -B build/test $(GEN) $(LAUNCHER) $(CI_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DCORVEL_SANITIZE=ON -DCORVEL_UNITY=$(UNITY) -DCORVEL_BUILD_BENCH=$(if $(CI),OFF,ON)
	cmake --build build/test -j $(JOBS)
	ctest --test-dir build/test --output-on-failure -j $(TEST_JOBS)

build-clang: deps
	cmake -S . -B build/clang $(GEN) $(LAUNCHER) $(CI_FLAGS) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCORVEL_UNITY=$(UNITY) -DCORVEL_BUILD_TESTS=$(CLANG_TESTS)
	cmake --build build/clang -j $(JOBS)

# Every test again in the clang build.
test-clang: CLANG_TESTS = ON
test-clang: build-clang
	ctest --test-dir build/clang --output-on-failure -j $(JOBS)

play: deps
	cmake -S . -B build/release $(GEN) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j $(JOBS) --target $(PROGRAMS)
	./build/release/corvel-puzzle $(ARGS)

# The release build's programs, assets, desktop entry, icons and man page under PREFIX (staged
# under DESTDIR when set, as packagers do).
PREFIX ?= /usr/local
install: deps
	cmake -S . -B build/release $(GEN) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j $(JOBS) --target $(PROGRAMS) corvel-icons corvel-man
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# The .deb (build/package/corvel-puzzle_*.deb): a release build without the --debug switch and
# with its own store secret, kept in STORE_SECRET_FILE from release to release (made on first
# use; a new one makes existing players' records unreadable).
STORE_SECRET_FILE ?= $(HOME)/.config/corvel-puzzle/package-store-secret
package:
	@scripts/deps.sh package
	@scripts/package_secret.sh "$(STORE_SECRET_FILE)"
	cmake -S . -B build/package $(GEN) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DCORVEL_DEBUG_SWITCH=OFF \
	  -DCORVEL_STORE_SECRET_FILE="$(STORE_SECRET_FILE)" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
	cmake --build build/package -j $(JOBS) --target $(PROGRAMS) corvel-icons corvel-man
	cd build/package && cpack -G DEB

bench: deps
	cmake -S . -B build/release $(GEN) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j $(JOBS)
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

# Every screen and window in each market and screen shape, headless, into build/gallery with a
# contact sheet, build/gallery/index.html.
gallery: deps
	cmake -S . -B build/release $(GEN) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j $(JOBS) --target corvel-gallery
	./build/release/tools/gallery/corvel-gallery --out build/gallery $(ARGS)

# libFuzzer targets (fuzz/), built with clang under the sanitizers; FUZZ_RUNS inputs each.
FUZZ_RUNS ?= 1000000
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build/fuzz $(GEN) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DCORVEL_SANITIZE=ON
	cmake --build build/fuzz -j $(JOBS) --target automation_fuzz record_fuzz gif_fuzz replay_fuzz asset_fuzz
	@for f in automation record gif replay asset; do \
	  mkdir -p build/fuzz/corpus/$$f; \
	  seeds=fuzz/seeds/$$f; [ -d $$seeds ] || seeds=; \
	  echo "== $${f}_fuzz: $(FUZZ_RUNS) inputs"; \
	  build/fuzz/fuzz/$${f}_fuzz -runs=$(FUZZ_RUNS) -max_len=4096 build/fuzz/corpus/$$f $$seeds || exit 1; \
	done

format:
	find src tools tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
