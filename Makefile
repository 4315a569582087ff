# The two commands of the README. Both install what is missing first.
.PHONY: run test setup

setup:
	bash tools/setup.sh

run: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $$(nproc)
	build/release/ui/Velmora

test: setup
	bash tools/test.sh
