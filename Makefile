# Front door. `make run` builds a release and starts the program on the demo
# class; `make test` builds with warnings as errors and sanitizers and runs
# every test.
BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE   ?= cmake
SCRATCH ?= $(CURDIR)/.scratch

.PHONY: all build run test bench clean

all: build

build:
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF -DKWANTO_TESTS=OFF
	$(CMAKE) --build $(BUILD) -j $(JOBS)

# The demo runs in a scratch copy of examples/, so the shipped files stay as
# they are; the copy's C/ folder stands for drive C:.
run: build
	rm -rf $(SCRATCH) && mkdir -p $(SCRATCH) && cp -R examples/. $(SCRATCH)/
	cd $(SCRATCH) && KWANTO_DRIVE_C=$(SCRATCH)/C $(CURDIR)/$(BUILD)/kwanto

test:
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DWERROR=ON -DKWANTO_TESTS=ON
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	@echo "no benchmarks yet"

clean:
	rm -rf $(BUILD) $(SCRATCH)
