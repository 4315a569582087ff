#!/usr/bin/env bash
# Runs the screen reader test in a PID namespace of its own (the test makes
# its own X server, D-Bus session and accessibility bus): Orca --replace ends
# every other Orca of the same user, so it must see none but its own. As root that is a plain PID namespace; as a user, one in a
# user namespace of its own. A missing tool, or no namespace to be had, is a
# visible skip.
#   run_orca.sh path/to/Velmora [directory for Orca's debug output]
#   run_orca.sh TEST.py ARGUMENTS...   (another screen reader test, the page's)
set -u
here=$(cd "$(dirname "$0")" && pwd)
script=$here/velmora_orca.py
case "${1:-}" in
*.py)
    script=$1
    shift
    ;;
esac
for tool in orca speech-dispatcher unshare; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (run tools/setup.sh)"
        exit 77
    fi
done
if [ ! -x /usr/bin/python3 ]; then
    echo "SKIP: /usr/bin/python3 is not installed (run tools/setup.sh)"
    exit 77
fi
# In a chroot, whose root is no mount point, unshare cannot make all mounts
# private; there /proc alone is made a slave in the new mount namespace, so
# that the namespace's own /proc, mounted over it, is seen nowhere else.
own_proc=(sh -c 'mount --make-rslave /proc && mount -t proc proc /proc && exec "$@"' sh)
namespace=()
try() { "$@" true 2>/dev/null && namespace=("$@"); }
if [ "$(id -u)" -eq 0 ]; then
    try unshare --pid --fork --mount-proc ||
        try unshare --pid --fork --mount --propagation unchanged "${own_proc[@]}"
else
    try unshare --user --map-root-user --pid --fork --mount-proc
fi
if [ ${#namespace[@]} -eq 0 ]; then
    echo "SKIP: no PID namespace with a /proc of its own for Orca (unshare failed; user namespaces may be off)"
    exit 77
fi
exec "${namespace[@]}" /usr/bin/python3 "$script" "$@" \
    2> >(grep -v -e 'dbus-daemon\[' -e 'SpiRegistry' -e 'ignoring unknown child process' >&2)
