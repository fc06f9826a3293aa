#!/bin/sh
# Runs the tests of the real secret service (the store's custodian, and the game through it)
# against a throw-away GNOME Keyring on a private session bus, so the desktop's own keyring is
# never touched. Exit 77 (skipped) when dbus-run-session or gnome-keyring-daemon is missing.
#   scripts/secret_service_test.sh build/test/tests
set -eu
tests=${1:?give the folder of the test binaries}
if [ "${CORVEL_IN_KEYRING:-}" = 1 ]; then
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    mkdir -m 700 "$home/run"
    export HOME="$home" XDG_RUNTIME_DIR="$home/run"
    # A keyring the bus starts on its own must use the throw-away home too, not the caller's.
    dbus-update-activation-environment HOME XDG_RUNTIME_DIR 2>/dev/null || true
    # A new login keyring, unlocked with a throw-away password.
    eval "$(printf '%s' corvel-test | gnome-keyring-daemon --unlock --components=secrets)"
    # The daemon takes the secrets name a moment after it returns; a test asking before then
    # would have the bus start a second keyring, one with no login collection.
    i=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; do
        i=$((i + 1))
        [ "$i" -lt 100 ] || { echo "the keyring never took the secrets name on the bus"; exit 1; }
        sleep 0.1
    done
    export CORVEL_REQUIRE_SECRET_SERVICE=1
    "$tests/test_player" --gtest_filter='SecretServiceKeyTest.*'
    exec "$tests/test_app" --gtest_filter='DataFolder.WithASecretService*'
fi
for tool in dbus-run-session gnome-keyring-daemon; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
CORVEL_IN_KEYRING=1 exec dbus-run-session -- "$0" "$tests"
