"""Runs the browser build of calc_driver inside headless Chromium, as a
command would run: its standard input and arguments in, its standard output
and exit status out, bytes for bytes.
    /usr/bin/python3 in_chromium.py calc_driver.html [ARGUMENTS...] < lines"""

import base64
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import browsers  # noqa: E402


def main():
    page = pathlib.Path(sys.argv[1]).resolve().as_uri()
    data = base64.b64encode(sys.stdin.buffer.read()).decode("ascii")
    browser = browsers.Chromium()
    try:
        browser.open(page)
        code, output = browser.js_async("runDriver(arguments[0], arguments[1], arguments[2]);", sys.argv[2:], data)
    finally:
        browser.close()
    sys.stdout.buffer.write(base64.b64decode(output))
    sys.exit(code)


if __name__ == "__main__":
    main()
