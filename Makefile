# Front door. `make run` builds a release and starts the program on the demo
# class; `make test` builds with warnings as errors and sanitizers and runs
# every test. Each has a build tree of its own (BUILD, TEST_BUILD), so one
# never reconfigures the other's.
BUILD   ?= build
TEST_BUILD ?= build-test
FUZZ_BUILD ?= build-fuzz
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE   ?= cmake
CPACK   ?= cpack
SCRATCH ?= $(CURDIR)/.scratch
BENCH_BUILD ?= build-bench

.PHONY: all build run demo-reset test bench package clean

all: build

build:
	@sh scripts/need-packages.sh run
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF -DKWANTO_TESTS=OFF
	$(CMAKE) --build $(BUILD) -j $(JOBS)

# The demo runs in a scratch copy of examples/, so the shipped files stay as
# they are; the copy's C/ folder stands for drive C:. The copy is made when
# there is none and then kept, so grades typed in one run are there in the
# next; `make demo-reset` (or `make clean`) starts afresh. It is made beside
# its place and moved there whole, so a copy cut short is never taken.
run: build
	@if [ ! -d $(SCRATCH) ]; then \
		rm -rf $(SCRATCH).new && mkdir -p $(SCRATCH).new && cp -R examples/. $(SCRATCH).new/ && \
		mv $(SCRATCH).new $(SCRATCH); \
	fi
	cd $(SCRATCH) && KWANTO_DRIVE_C=$(SCRATCH)/C $(CURDIR)/$(BUILD)/kwanto

demo-reset:
	rm -rf $(SCRATCH) $(SCRATCH).new

test:
	@sh scripts/need-packages.sh test
	$(CMAKE) -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DWERROR=ON -DKWANTO_TESTS=ON
	$(CMAKE) --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)
	@# The loader's fuzz test: about a minute of libFuzzer in its own clang build,
	@# then half a minute of the table reader's;
	@# new inputs go to the build tree, the committed seeds are only read.
	@if command -v clang++ >/dev/null 2>&1; then \
		$(CMAKE) -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
			-DSANITIZE=OFF -DWERROR=ON -DKWANTO_TESTS=OFF -DKWANTO_FUZZ=ON && \
		$(CMAKE) --build $(FUZZ_BUILD) -j $(JOBS) --target load_fuzz && \
		mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/artifacts && \
		$(abspath $(FUZZ_BUILD))/load_fuzz -max_total_time=60 -timeout=10 -max_len=16384 \
			-rss_limit_mb=2048 -artifact_prefix=$(abspath $(FUZZ_BUILD))/artifacts/ \
			-print_final_stats=1 $(abspath $(FUZZ_BUILD))/corpus $(CURDIR)/fuzz/corpus/load && \
		$(CMAKE) --build $(FUZZ_BUILD) -j $(JOBS) --target table_fuzz && \
		mkdir -p $(FUZZ_BUILD)/table-corpus && \
		$(abspath $(FUZZ_BUILD))/table_fuzz -max_total_time=30 -timeout=10 -max_len=16384 \
			-rss_limit_mb=2048 -artifact_prefix=$(abspath $(FUZZ_BUILD))/artifacts/ \
			-print_final_stats=1 $(abspath $(FUZZ_BUILD))/table-corpus $(CURDIR)/fuzz/corpus/table; \
	else \
		echo "clang++ not found: the fuzz test of the list loader is skipped (install clang and libclang-rt-14-dev)"; \
	fi

# The Debian packages from a release build: $(BUILD)/kwanto_<version>-1_<arch>.deb
# and kwanto-pdf_<version>-1_<arch>.deb (the PDF report, which kwanto
# recommends). Their dependencies are computed from the binaries by
# dpkg-shlibdeps. Every file in them has the time of the changelog's latest
# entry (cmake/packaging.cmake reads it from debian/changelog.in; a
# SOURCE_DATE_EPOCH in the environment goes first), so the same sources give
# the same packages on any day.
package: build
	@sh scripts/need-packages.sh package
	cd $(BUILD) && $(CPACK) -G DEB

# Speed and footprint, measured on a release build of its own (BENCH_BUILD),
# so build/ is left as it is; one table, see doc/benchmarks.md.
bench:
	@sh scripts/need-packages.sh bench
	$(CMAKE) -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF -DWERROR=ON \
		-DKWANTO_TESTS=OFF -DKWANTO_BENCH=ON
	$(CMAKE) --build $(BENCH_BUILD) -j $(JOBS)
	bash bench/run_bench.sh $(BENCH_BUILD)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(SCRATCH) $(SCRATCH).new
