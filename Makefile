# Shortcuts for the README's two commands, which need no make:
#   bash tools/run.sh    and    bash tools/test.sh
.PHONY: run test setup screenshot

setup:
	bash tools/setup.sh

run:
	bash tools/run.sh

test:
	bash tools/test.sh

# The README's screenshot, from the release build.
screenshot: setup
	cmake --preset release >/dev/null
	cmake --build --preset release --target Velmora -j $$(nproc)
	cmake --install build/release --prefix build/release/installed >/dev/null
	bash tools/screenshot.sh build/release/installed/bin/Velmora docs/velmora.png
