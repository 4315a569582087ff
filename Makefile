# The two commands of the README. Both install what is missing first.
.PHONY: run test setup

setup:
	bash tools/setup.sh

run: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $$(nproc)
	@echo "The calculation core is built; the window comes next."

test: setup
	bash tools/test.sh
