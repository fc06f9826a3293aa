#!/bin/sh
# Installs a build into a throw-away prefix (staged with DESTDIR, as packagers do) and runs the
# installed programs from there, where only the installed assets can be found.
#   scripts/installed_tree_test.sh BUILD_DIR VERSION
set -eu
build=${1:?give the build folder}
version=${2:?give the version the game should print}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
prefix=/opt/corvel
DESTDIR="$tmp/stage" cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || {
    cat "$tmp/install.log"
    fail "cmake --install"
}
root="$tmp/stage$prefix"
mkdir -p "$tmp/home" "$tmp/empty"
# No road back to the source tree: no asset override, XDG folders that hold nothing.
run() {
    env -u CORVEL_ASSET_DIR HOME="$tmp/home" XDG_DATA_HOME="$tmp/empty" XDG_DATA_DIRS="$tmp/empty" "$@"
}

app=com.corvel.puzzle
for f in bin/corvel-puzzle bin/corvel-sim bin/corvel-server bin/artgen \
    share/corvel-puzzle/pieces.json share/corvel-puzzle/art/sprites.json share/corvel-puzzle/i18n/English.json \
    share/applications/$app.desktop share/metainfo/$app.metainfo.xml share/man/man6/corvel-puzzle.6.gz \
    share/icons/hicolor/scalable/apps/$app.svg; do
    [ -f "$root/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256 512; do
    png="$root/share/icons/hicolor/${size}x${size}/apps/$app.png"
    [ -f "$png" ] || fail "no ${size}px icon"
    # Width and height: big-endian words at bytes 16 and 20 of the PNG header.
    set -- $(od -An -tu1 -j16 -N8 "$png")
    [ $(($1 * 16777216 + $2 * 65536 + $3 * 256 + $4)) -eq "$size" ] || fail "${size}px icon is $1 $2 $3 $4 wide"
    [ $(($5 * 16777216 + $6 * 65536 + $7 * 256 + $8)) -eq "$size" ] || fail "${size}px icon height"
done

[ "$(run "$root/bin/corvel-puzzle" --version)" = "corvel-puzzle $version" ] || fail "--version"
run "$root/bin/corvel-puzzle" --headless --key-store file --data-dir "$tmp/data" --seconds 4 \
    --screenshot "$tmp/shot.png" 2>"$tmp/game.err" || {
    cat "$tmp/game.err"
    fail "the installed game did not run"
}
[ "$(od -An -c -j1 -N3 "$tmp/shot.png" | tr -d ' ')" = PNG ] || fail "no screenshot"
run "$root/bin/corvel-sim" --games 2 --seed 3 >"$tmp/sim.out" 2>&1 || {
    cat "$tmp/sim.out"
    fail "the installed simulator did not run"
}

# The game copied away from its assets stops, naming where it looked.
mkdir -p "$tmp/lone/bin"
cp "$root/bin/corvel-puzzle" "$tmp/lone/bin/"
status=0
run "$tmp/lone/bin/corvel-puzzle" --headless --key-store file --data-dir "$tmp/data2" --seconds 1 \
    2>"$tmp/lone.err" || status=$?
[ "$status" -eq 1 ] || fail "without assets the game exited $status"
for where in "$tmp/lone/share/corvel-puzzle" "$tmp/lone/bin/assets" "$tmp/empty/corvel-puzzle"; do
    grep -qF "$where" "$tmp/lone.err" || fail "the message does not name $where: $(cat "$tmp/lone.err")"
done
# ... and finds them in an XDG data folder.
env -u CORVEL_ASSET_DIR HOME="$tmp/home" XDG_DATA_HOME="$tmp/empty" XDG_DATA_DIRS="$tmp/empty:$root/share" \
    "$tmp/lone/bin/corvel-puzzle" --headless --key-store file --data-dir "$tmp/data3" --seconds 1 ||
    fail "the game did not find the assets in XDG_DATA_DIRS"

# The man page reads without a complaint from groff.
gzip -dc "$root/share/man/man6/corvel-puzzle.6.gz" | groff -man -Tutf8 -ww -z 2>"$tmp/man.err" || fail "groff"
[ ! -s "$tmp/man.err" ] || fail "the man page: $(cat "$tmp/man.err")"

# The desktop's own checkers, where installed (scripts/deps.sh installs both).
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$root/share/applications/$app.desktop" || fail "desktop-file-validate"
else
    echo "not checked: desktop-file-validate is not installed"
fi
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$root/share/metainfo/$app.metainfo.xml" || fail "appstreamcli validate"
else
    echo "not checked: appstreamcli is not installed"
fi
echo "installed tree in $prefix: programs, assets, desktop entry, metainfo, icons and man page work"
