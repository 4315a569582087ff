#!/usr/bin/env bash
# The README's commands as a new user runs them, in a clean clone of HEAD
# (the working tree's build folders would hide whatever a clone lacks), in
# build/readme-clone: tools/run.sh with no display (it builds, installs, says
# in one line that there is no graphical session and exits with status 1),
# with an X display that does not answer (one line naming it, status 1) and
# on an Xvfb of its own (the window shows; it is closed as the window's close
# button closes it, and Velmora ends with status 0); then the Makefile's run
# and screenshot. Every window on an Xvfb and D-Bus session of its own.
# Exits 0 when all passed, 77 when this is not a git checkout or a tool is
# missing, 1 otherwise.
#   bash tools/test-readme.sh
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

top=$(pwd)
clone=$top/build/readme-clone
started=$SECONDS
steps_name="readme: "
source tools/lib/steps.sh

# The checkout may belong to another user than the one testing it (CI's
# root): git is told to trust it, in these commands only. The fetch's
# upload-pack, which git starts without the fetch's -c settings, is told
# on its own command line.
git_here() { git -c safe.directory='*' -C "$top" "$@"; }
if ! command -v git >/dev/null 2>&1 || [ "$(git_here rev-parse --show-toplevel 2>/dev/null)" != "$top" ] ||
    ! git_here rev-parse -q --verify HEAD >/dev/null; then
    echo "readme: SKIPPED: $top is not a git checkout with a commit (or git is missing): nothing to clone"
    exit 77
fi
missing=
for tool in Xvfb xdotool dbus-run-session identify /usr/bin/python3; do
    command -v "$tool" >/dev/null 2>&1 || missing+=" $tool"
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || missing+=" python3-xlib"
if [ -n "$missing" ]; then
    echo "readme: SKIPPED:$missing missing (bash tools/setup.sh installs them)"
    exit 77
fi

work=$(mktemp -d)
xvfb=
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
# What every command here runs in: no display and no Qt platform of the
# caller's, a runtime folder of its own.
clean_env=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$work/runtime")
no_session="Velmora needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set."

# HEAD itself, also when it is on no branch (a CI checkout): fetched into an
# empty repository rather than cloned, one commit deep.
clone_head() {
    rm -rf "$clone"
    git -c init.defaultBranch=main init -q "$clone" &&
        git -C "$clone" fetch -q --depth 1 --upload-pack="git -c safe.directory='*' upload-pack" "$top" HEAD &&
        git -C "$clone" checkout -q --detach FETCH_HEAD || return 1
    echo "readme: $(git -C "$clone" log -1 --format='%h %s')"
}

# ends_with LOG LINE: LOG's last line is LINE, and no line of Qt's own.
ends_with() {
    local last
    last=$(tail -n 1 "$1")
    if [ "$last" = "$2" ] && ! grep -q -e '^qt\.' -e 'Reinstalling the application' "$1"; then
        return 0
    fi
    echo "FAIL: the output ends with \"$last\", not \"$2\" (or has Qt's messages); its end:"
    tail -n 30 "$1"
    return 1
}

# expect_status WANTED STATUS LOG
expect_status() {
    [ "$2" -eq "$1" ] && return 0
    echo "FAIL: status $2, not $1; the output's end:"
    tail -n 30 "$3"
    return 1
}

without_display() {
    local log=$work/no-display.log status=0 file
    (cd "$clone" && "${clean_env[@]}" timeout 1800 bash tools/run.sh) >"$log" 2>&1 || status=$?
    expect_status 1 "$status" "$log" && ends_with "$log" "$no_session" || return 1
    for file in bin/Velmora share/man/man1/Velmora.1.gz share/applications/org.velmora.Velmora.desktop; do
        [ -e "$clone/build/release/installed/$file" ] || { echo "FAIL: not installed: $file"; return 1; }
    done
    echo "ok: built, installed into build/release/installed, then: $no_session"
}

# An X display number with no server: no lock file and no socket.
free_display() {
    local x=1799
    while [ -e "/tmp/.X$x-lock" ] || [ -e "/tmp/.X11-unix/X$x" ]; do x=$((x + 1)); done
    echo "$x"
}

display_not_answering() {
    local log=$work/bad-display.log status=0 x
    x=$(free_display)
    (cd "$clone" && "${clean_env[@]}" DISPLAY=":$x" timeout 600 bash tools/run.sh) >"$log" 2>&1 || status=$?
    expect_status 1 "$status" "$log" &&
        ends_with "$log" "Velmora cannot open the X display \":$x\" (DISPLAY)." || return 1
    echo "ok: $(tail -n 1 "$log")"
}

# Sets display to the Xvfb's, which picks a free display itself and tells
# which (-displayfd) once it takes connections.
display=
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -noreset -nolisten tcp \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    # Polled until Xvfb names its display, for up to 60 s.
    timeout 60 bash -c 'until [ -s "$1" ] || ! kill -0 "$2" 2>/dev/null; do sleep 0.1; done' _ \
        "$work/display" "$xvfb"
    [ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; return 1; }
    display=:$(head -n 1 "$work/display")
}

# What the window's close button does: WM_DELETE_WINDOW to the window, seen
# through by the X server (a round trip, not only a flush). Fails when the
# window is gone.
close_window() {
    /usr/bin/python3 - "$1" <<'EOF'
import sys
from Xlib import X, display, error, protocol
x = display.Display()
window = x.create_resource_object("window", int(sys.argv[1]))
message = protocol.event.ClientMessage(window=window, client_type=x.intern_atom("WM_PROTOCOLS"),
                                       data=(32, [x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
try:
    window.get_attributes()
    window.send_event(message)
    x.sync()
except error.XError as e:
    sys.exit(f"the window {sys.argv[1]} is gone: {e}")
EOF
}

# close_until_ended WINDOW PID: the close request sent, and again every 3 s
# while PID runs (a program still starting may not read the first), for up
# to 60 s; whether PID ended. Says how many requests it took.
close_until_ended() {
    local sent=0 _
    for _ in $(seq 20); do
        kill -0 "$2" 2>/dev/null || break
        DISPLAY=$display close_window "$1" 2>/dev/null && sent=$((sent + 1))
        # How long one request is given before it is sent again: the
        # process's end is what is awaited.
        timeout 3 tail --pid="$2" -f /dev/null && break
    done
    if kill -0 "$2" 2>/dev/null; then
        echo "FAIL: Velmora still runs 60 s after its window was first closed ($sent close requests sent)"
        return 1
    fi
    echo "ok: Velmora ended after $sent close request(s)"
}

on_xvfb() {
    local log=$work/xvfb-run.log window pid status=0
    start_xvfb || return 1
    (cd "$clone" && exec "${clean_env[@]}" DISPLAY="$display" dbus-run-session -- bash tools/run.sh) \
        >"$log" 2>&1 &
    pid=$!
    # The window, for up to 120 s (the build is done: run.sh configures,
    # finds nothing to build and installs), or until run.sh ends.
    window=
    for _ in $(seq 1200); do
        window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Velmora V1\.1$' 2>/dev/null | head -n 1)
        [ -z "$window" ] && kill -0 "$pid" 2>/dev/null || break
        sleep 0.1 # a poll, until the deadline
    done
    if [ -z "$window" ]; then
        kill "$pid" 2>/dev/null
        wait "$pid"
        echo "FAIL: no window \"Velmora V1.1\" on $display; the output's end:"
        tail -n 30 "$log"
        return 1
    fi
    echo "ok: the window \"Velmora V1.1\" shows on $display"
    if ! close_until_ended "$window" "$pid"; then
        kill "$pid" 2>/dev/null
        echo "the output's end:"
        tail -n 30 "$log"
        return 1
    fi
    wait "$pid" || status=$?
    expect_status 0 "$status" "$log" || return 1
    echo "ok: closed, status 0"
}

need_make() {
    command -v make >/dev/null 2>&1 && return 0
    echo "SKIP: make is not installed (bash tools/setup.sh installs it)"
    return 77
}

# make run is tools/run.sh: its one line, then make's own of the failure.
make_run() {
    need_make || return
    local log=$work/make-run.log status=0
    "${clean_env[@]}" timeout 600 make -C "$clone" run >"$log" 2>&1 || status=$?
    expect_status 2 "$status" "$log" || return 1
    if ! grep -qxF "$no_session" "$log" || grep -q -e '^qt\.' "$log"; then
        echo "FAIL: make run printed no \"$no_session\" (or Qt's messages):"
        tail -n 30 "$log"
        return 1
    fi
    echo "ok: make run: $no_session (make: status 2)"
}

# make screenshot takes docs/velmora.png anew, of the committed one's size.
make_screenshot() {
    need_make || return
    local log=$work/make-screenshot.log status=0 wanted made
    wanted=$(git -C "$clone" show HEAD:docs/velmora.png | identify -format '%m %wx%h' -)
    rm -f "$clone/docs/velmora.png"
    "${clean_env[@]}" timeout 900 dbus-run-session -- make -C "$clone" screenshot >"$log" 2>&1 || status=$?
    expect_status 0 "$status" "$log" || return 1
    made=$(identify -format '%m %wx%h' "$clone/docs/velmora.png" 2>&1)
    if [ "$made" != "$wanted" ]; then
        echo "FAIL: make screenshot made \"$made\", the committed docs/velmora.png is \"$wanted\""
        tail -n 30 "$log"
        return 1
    fi
    echo "ok: make screenshot: docs/velmora.png, $made"
}

status=0
# worse STATUS: the run's status so far, a failure outweighing a skip.
worse() {
    [ "$1" -eq 0 ] || [ "$status" -eq 1 ] || { [ "$1" -eq 77 ] && status=77 || status=1; }
}
if step "a clean clone of HEAD in build/readme-clone" clone_head; then
    for check in "tools/run.sh with no display:without_display" \
        "tools/run.sh with an X display that does not answer:display_not_answering" \
        "tools/run.sh on Xvfb: the window shows and closes:on_xvfb" \
        "make run with no display:make_run" "make screenshot:make_screenshot"; do
        s=0
        step "${check%:*}" "${check##*:}" || s=$?
        worse "$s"
    done
else
    status=1
fi

echo
echo "readme: $([ "$status" -eq 0 ] && echo passed || { [ "$status" -eq 77 ] && echo "passed, with steps skipped" || echo FAILED; }) in $((SECONDS - started)) s"
exit "$status"
