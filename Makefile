# The two commands of the README. Both install what is missing first.
.PHONY: run test setup screenshot

setup:
	bash tools/setup.sh

run: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $$(nproc)
	build/release/ui/Velmora

test: setup
	bash tools/test.sh

# The README's screenshot, from the release build.
screenshot: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $$(nproc)
	bash tools/screenshot.sh build/release/ui/Velmora docs/velmora.png
