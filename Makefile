# Thin wrappers: each target installs what is missing, configures and builds.
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
DRAWING ?= examples/sample.dxf
DEMO_DIR ?= $(BUILD)/demo

.PHONY: deps build run demo test bench fuzz clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)

# The window where there is a display; elsewhere the same as `make demo`.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then ./$(BUILD)/vantorel; \
	else echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): converting and rendering $(DRAWING) instead."; \
	  $(MAKE) --no-print-directory demo-only; fi

# Converts the sample drawing and renders its scene with POV-Ray.
demo: build
	@$(MAKE) --no-print-directory demo-only

demo-only:
	@mkdir -p $(DEMO_DIR)
	./$(BUILD)/vantorel convert $(DRAWING) $(DEMO_DIR)/scene.pov
	cd $(DEMO_DIR) && povray -D +W800 +H600 +A0.3 +Iscene.pov +Oscene.png 2>povray.log \
	  || { tail -20 povray.log; exit 1; }
	@echo "Rendered $(DEMO_DIR)/scene.png"

test: build
	cd $(BUILD) && ctest --output-on-failure -j2

bench: build
	@bash scripts/install-deps.sh --bench
	python3 bench/run_bench.py --build $(BUILD)

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DVANTOREL_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
	cmake --build $(FUZZ_BUILD) --target reader_fuzzer acis_fuzzer
	bash scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) reader
	bash scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) acis

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
