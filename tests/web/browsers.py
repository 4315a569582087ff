"""The browsers the page's tests drive, each started afresh with a profile of
its own and no network: Chromium through chromium-driver and Selenium, Firefox
ESR over WebDriver BiDi on its own remote port (Debian has no geckodriver).
Both answer the same few calls: open, js, keys, click, wait."""

import contextlib
import json
import os
import pathlib
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "lib"))
from harness import TIMEOUT, skip, stop, wait_for  # noqa: E402

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
FIREFOX = "/usr/bin/firefox-esr"

# WebDriver's key values.
TAB, ENTER, ESCAPE, SHIFT, SPACE = "\ue004", "\ue007", "\ue00c", "\ue008", " "
DOWN, UP, END, HOME, F10 = "\ue015", "\ue013", "\ue010", "\ue011", "\ue03a"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _wrapped(body):
    # The page's answer as JSON, the same from both drivers.
    return "return JSON.stringify((function () { %s }).apply(null, arguments));" % body


class Browser:
    def wait(self, body, *args, timeout=TIMEOUT):
        """Polls a script until it returns something true; returns that, or
        None after the timeout, saying what the script awaited and what it
        last returned. An error of the script ends the wait."""
        return wait_for(lambda: self.js(body, *args), " ".join(body.split())[:160], timeout=timeout, errors=())

    def type_into(self, element_id, text):
        self.js("const e = document.getElementById(arguments[0]); e.focus(); e.select();", element_id)
        self.keys(list(text) if text else ["\ue003"])  # Backspace empties a box

    def shift_f10(self):
        self.keys([F10], modifier=SHIFT)

    def center(self, element_id):
        return self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                       "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];", element_id)


class Chromium(Browser):
    name = "chromium"

    def new_page(self, url):
        self.open(url)

    def __init__(self, language="en-GB", scale=None, extra=()):
        try:
            from selenium import webdriver
            from selenium.webdriver.chrome import service
            from selenium.webdriver.common import utils
        except ImportError:
            skip("python3-selenium is not installed")

        class Service(service.Service):
            # The driver by address: a fresh root may have no /etc/hosts to
            # tell Selenium where "localhost" is.
            @property
            def service_url(self):
                return "http://127.0.0.1:%d" % self.port

            def is_connectable(self):
                return utils.is_connectable(self.port, "127.0.0.1")

        for path in (CHROMIUM, CHROMEDRIVER):
            if not os.access(path, os.X_OK):
                skip(path + " is missing (chromium, chromium-driver)")
        self.profile = tempfile.mkdtemp(prefix="velmora-chromium-")
        # Started here and attached to by address: the driver would reach a
        # browser it started by the name localhost, which a fresh root may
        # have no /etc/hosts to resolve.
        port = free_port()
        flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + self.profile,
                 "--lang=" + language, "--accept-lang=" + language, "--window-size=1024,768",
                 "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=%d" % port]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        if scale:
            flags.append("--force-device-scale-factor=%s" % scale)
        self.process = subprocess.Popen([CHROMIUM] + flags + list(extra) + ["about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 60
        while True:
            try:
                urllib.request.urlopen("http://127.0.0.1:%d/json/version" % port, timeout=5).close()
                break
            except OSError:
                if time.monotonic() > end or self.process.poll() is not None:
                    self.close()
                    raise RuntimeError("Chromium's remote port did not open")
                time.sleep(0.1)  # a poll of the port, until the deadline
        options = webdriver.ChromeOptions()
        options.debugger_address = "127.0.0.1:%d" % port
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        # A browser the driver did not start has no window focus to give the
        # page; the page is told it has it, as a window in front would.
        self.cdp("Emulation.setFocusEmulationEnabled", enabled=True)
        self.driver.set_script_timeout(60)

    def open(self, url):
        self.driver.get(url)

    def js(self, body, *args):
        return json.loads(self.driver.execute_script(_wrapped(body), *args) or "null")

    def js_async(self, body, *args):
        return self.driver.execute_async_script(body, *args)

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def keys(self, keys, modifier=None):
        from selenium.webdriver.common.action_chains import ActionChains
        chain = ActionChains(self.driver)
        if modifier:
            chain.key_down(modifier)
        for key in keys:
            chain.send_keys(key)
        if modifier:
            chain.key_up(modifier)
        chain.perform()

    def menu_key(self):
        """The menu key, which WebDriver's keys lack, as the keyboard sends it
        (Windows' virtual key 93), through the browser's own input."""
        for kind in ("rawKeyDown", "keyUp"):
            self.cdp("Input.dispatchKeyEvent", type=kind, key="ContextMenu", code="ContextMenu",
                     windowsVirtualKeyCode=93, nativeVirtualKeyCode=93)

    def click(self, element_id):
        x, y = self.center(element_id)
        for kind in ("mousePressed", "mouseReleased"):
            self.cdp("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def touch(self, element_id):
        x, y = self.center(element_id)
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def console_errors(self):
        return [e["message"] for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]

    def close(self):
        with contextlib.suppress(Exception):
            self.driver.quit()
        stop(self.process)
        shutil.rmtree(self.profile, ignore_errors=True)


class Firefox(Browser):
    """Firefox over WebDriver BiDi: a session on its remote port, one browsing
    context, scripts through script.callFunction and real input through
    input.performActions."""

    name = "firefox"

    def __init__(self, language="en-GB", width=1024, height=768, prefs=None):
        try:
            import websocket
        except ImportError:
            skip("python3-websocket is not installed")
        if not os.access(FIREFOX, os.X_OK):
            skip(FIREFOX + " is missing (firefox-esr)")
        self.profile = tempfile.mkdtemp(prefix="velmora-firefox-")
        port = free_port()
        prefs = {"intl.accept_languages": language, "intl.locale.requested": language,
                 "remote.active-protocols": 1, "browser.shell.checkDefaultBrowser": False,
                 "datareporting.policy.dataSubmissionEnabled": False, "toolkit.telemetry.enabled": False,
                 "app.update.enabled": False, "network.connectivity-service.enabled": False,
                 "browser.startup.homepage_override.mstone": "ignore", "network.captive-portal-service.enabled": False,
                 **(prefs or {})}
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for key, value in prefs.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(key), json.dumps(value)))
        env = dict(os.environ, MOZ_HEADLESS="1", MOZ_HEADLESS_WIDTH=str(width), MOZ_HEADLESS_HEIGHT=str(height))
        self.process = subprocess.Popen(
            [FIREFOX, "--headless", "--no-remote", "--profile", self.profile, "--remote-debugging-port", str(port),
             "about:blank"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 60
        while True:
            try:
                # Firefox refuses a handshake that names an origin.
                self.socket = websocket.create_connection("ws://127.0.0.1:%d/session" % port, timeout=60,
                                                          suppress_origin=True)
                break
            except (OSError, websocket.WebSocketException):
                if time.monotonic() > end or self.process.poll() is not None:
                    self.close()
                    raise RuntimeError("Firefox's remote port did not open")
                time.sleep(0.2)  # a poll of the port, until the deadline
        self.next_id = 0
        self.command("session.new", capabilities={})
        self.context = self.command("browsingContext.getTree")["contexts"][0]["context"]
        self.new_page()

    def command(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if message.get("type") == "error":
                    raise RuntimeError("%s: %s %s" % (method, message.get("error"), message.get("message")))
                return message["result"]

    def new_page(self, url=None):
        # The first tab never has the focus in a headless Firefox, nor a tab
        # that Tab has left, and a button takes Enter and Space only in a
        # focused document: a new tab has the focus.
        old = self.context
        self.context = self.command("browsingContext.create", type="tab")["context"]
        self.command("browsingContext.close", context=old)
        if url:
            self.open(url)

    def open(self, url):
        self.command("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def js(self, body, *args):
        def value(a):
            return {"type": "number", "value": a} if isinstance(a, (int, float)) else {"type": "string", "value": a}
        result = self.command("script.callFunction", functionDeclaration="function () { %s }" % _wrapped(body),
                              arguments=[value(a) for a in args], awaitPromise=True, target={"context": self.context})
        if result.get("type") == "exception":
            raise RuntimeError(result["exceptionDetails"]["text"])
        return json.loads(result["result"].get("value") or "null")

    def keys(self, keys, modifier=None):
        actions = [{"type": "keyDown", "value": modifier}] if modifier else []
        for key in keys:
            actions += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
        if modifier:
            actions.append({"type": "keyUp", "value": modifier})
        self.command("input.performActions", context=self.context,
                     actions=[{"type": "key", "id": "keyboard", "actions": actions}])

    def click(self, element_id, pointer="mouse"):
        x, y = self.center(element_id)
        self.command("input.performActions", context=self.context, actions=[{
            "type": "pointer", "id": pointer, "parameters": {"pointerType": pointer},
            "actions": [{"type": "pointerMove", "x": x, "y": y}, {"type": "pointerDown", "button": 0},
                        {"type": "pointerUp", "button": 0}]}])

    def touch(self, element_id):
        self.click(element_id, pointer="touch")

    def viewport(self, width, height):
        self.command("browsingContext.setViewport", context=self.context,
                     viewport={"width": width, "height": height})

    def close(self):
        with contextlib.suppress(Exception):
            self.command("session.end")
        with contextlib.suppress(Exception):
            self.socket.close()
        stop(self.process)
        shutil.rmtree(self.profile, ignore_errors=True)
