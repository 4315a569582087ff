# Sourced by the shell tests: checks that print one line each and are
# counted, and an X server of the test's own.
#
#   ok TEXT                   prints "ok: TEXT"
#   fail TEXT                 prints "FAIL: TEXT" and counts it in failures
#   start_xvfb DIR OPTION...  starts Xvfb with the options, on a display it
#                             picks itself (-displayfd: no race with the other
#                             X servers of the machine), its log in
#                             DIR/xvfb.log; once it takes connections (60 s at
#                             most) exports DISPLAY and sets xvfb_pid, which
#                             the caller stops. Fails, showing the log on
#                             standard error, when it does not start.

failures=${failures:-0}
xvfb_pid=${xvfb_pid:-}

ok() { echo "ok: $*"; }
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

start_xvfb() {
    local dir=$1
    shift
    : >"$dir/display"
    Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local _
    for _ in $(seq 600); do
        [ -s "$dir/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1 # a poll, until the deadline
    done
    if [ ! -s "$dir/display" ]; then
        cat "$dir/xvfb.log" >&2
        return 1
    fi
    DISPLAY=:$(head -n 1 "$dir/display")
    export DISPLAY
}
