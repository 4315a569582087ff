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
	bash tools/lib/preset.sh release -- --target Velmora
	cmake --install build/release --prefix build/release/installed >/dev/null
	bash tools/screenshot.sh build/release/installed/bin/Velmora docs/velmora.png
