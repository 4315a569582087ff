"""How soon the page is whole and usable, against a floor: the same page with
its seventeen controls, chart and styles written out as static HTML, no
program, and one script that binds the two buttons (floor.js beside this
file). The goal: the page's first complete paint and interactive at most
1.15 times the floor's. Each is loaded from a local server (without the service worker), alternately, and
timed by the browser: navigation to the first complete paint (the chart's
largest-contentful-paint, which comes with or after the first paint) and to
interactive (DOMContentLoaded done: the form's handlers are bound before
it), and to the program started (its WebAssembly compiled and run; a click
before it is answered then; for the floor, DOMContentLoaded). Also Calculate,
DOM update included, and the sizes. A benchmark, not a
test: it prints and asserts nothing.
    /usr/bin/python3 bench/web/page_bench.py [BUILD_DIR] [ROUNDS]"""

import gzip
import pathlib
import shutil
import statistics
import sys
import tempfile

here = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(here.parent.parent / "tests" / "web"))
import browsers  # noqa: E402
from page_test import Server  # noqa: E402

# How much later than the floor the page may be painted and interactive.
GOAL = 1.15

TIMING = """return new Promise(done => {
    new PerformanceObserver(list => {
        const lcp = list.getEntries().filter(e => e.element && e.element.localName === 'img').pop();
        if (!lcp) return;
        const nav = performance.getEntriesByType('navigation')[0];
        const fcp = performance.getEntriesByName('first-contentful-paint')[0];
        const started = () => {
            const mark = performance.getEntriesByName('velmora-started')[0];
            if (document.getElementById('program') && !mark) return setTimeout(started, 1);
            done([Math.max(fcp.startTime, lcp.startTime), nav.domContentLoadedEventEnd,
                  mark ? mark.startTime : nav.domContentLoadedEventEnd]);
        };
        started();
    }).observe({type: 'largest-contentful-paint', buffered: true});
});"""


def size(path):
    data = path.read_bytes()
    return "%7d raw %7d gzipped" % (len(data), len(gzip.compress(data, 9)))


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/web").resolve()
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 25
    page = build / "index.html"

    b = browsers.Chromium()
    try:
        # The floor: the page as it stands once built, less the program and
        # its policy, with the floor's one script that binds the buttons.
        b.open(page.as_uri())
        b.wait("return document.documentElement.dataset.ready !== undefined;")
        floor = b.js("""const copy = document.documentElement.cloneNode(true);
            copy.querySelectorAll('script, meta[http-equiv]').forEach(s => s.remove());
            delete copy.dataset.ready;
            const script = document.createElement('script');
            script.textContent = arguments[0];
            copy.querySelector('body').append(script);
            return '<!doctype html>\\n' + copy.outerHTML;""", (here / "floor.js").read_text(encoding="utf-8"))
        # Served without the service worker, which would answer for both.
        served = pathlib.Path(tempfile.mkdtemp(prefix="velmora-bench-"))
        shutil.copy(page, served / "index.html")
        (served / "floor.html").write_text(floor, encoding="utf-8")
        server = Server(served)
        times = {"index.html": [], "floor.html": []}
        try:
            for _ in range(rounds):
                for name in times:
                    b.open("about:blank")
                    b.open(server.url + name)
                    times[name].append(b.driver.execute_async_script(
                        "const done = arguments[arguments.length - 1]; (function () { %s })().then(done);" % TIMING))
            b.open(server.url + "index.html")
            calculate = b.js("""for (const [id, v] of [['Text1', '300'], ['Text2', '400'], ['Text3', '60']])
                    document.getElementById(id).value = v;
                const button = document.getElementById('Command1');
                button.click();
                const t = performance.now();
                for (let i = 0; i < 1000; ++i) button.click();
                return (performance.now() - t) / 1000;""")
        finally:
            server.stop()
            shutil.rmtree(served, ignore_errors=True)
    finally:
        b.close()

    print("sizes (bytes):")
    print("  page, one file      %s" % size(page))
    for f in sorted((build / "ui" / "web").glob("velmora_page.*")):
        print("  program %-12s%s" % (f.suffix, size(f)))
    # Paint times come in steps of a few milliseconds: means, and medians.
    print("\n%d loads each, ms from navigation start, mean (median):" % rounds)
    print("  %-12s %16s %16s %16s" % ("", "painted", "interactive", "program started"))
    means = {}
    for name, runs in times.items():
        columns = [[r[k] for r in runs] for k in (0, 1, 2)]
        means[name] = [statistics.mean(c) for c in columns]
        print("  %-12s %16s %16s %16s" % (name, *("%.1f (%.1f)" % (statistics.mean(c), statistics.median(c))
                                             for c in columns)))
    ratios = [means["index.html"][k] / means["floor.html"][k] for k in (0, 1, 2)]
    print("  ratio of means %13.2fx %15.2fx %15.2fx" % tuple(ratios))
    # The goal is for the first two; the program starts after both.
    print("  goal: painted and interactive at most %.2fx the floor's: %s" % (
        GOAL, "met" if max(ratios[:2]) <= GOAL else "NOT met"))
    print("\nCalculate, captions set: %.3f ms (mean of 1000)" % calculate)


if __name__ == "__main__":
    main()
