#!/bin/sh
# The installation: "cmake --install" into a staging folder, the installed program's version,
# its desktop entry and, under xvfb-run on a temporary home, the installed desktop finding
# its resources in share/tallion and copying the shipped tree; then the .deb that cpack
# makes, which holds only files below the prefix. As root, and only when no tallion package
# is installed, the package is installed with dpkg, run and removed, leaving no file behind.
set -eu
build=$1
work=$(mktemp -d)
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Every run of the program, installed or packaged, in a home of its own.
home="$work/home"
mkdir -p "$home"
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache"

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr > /dev/null
root="$work/stage/usr"
[ "$("$root/bin/tallion" -version)" = "10.24" ] || fail "installed -version"
desktop-file-validate "$root/share/applications/jp.tev.tallion.desktop" || fail "desktop entry"
[ -f "$root/share/icons/hicolor/64x64/apps/jp.tev.tallion.png" ] || fail "icon"
[ -f "$root/share/tallion/fonts/tallion-fonts.conf" ] || fail "font rules"
[ -f "$root/share/tallion/web/s.css" ] || fail "web files"
[ ! -e "$root/share/tallion/desktop" ] || fail "the desktop entry among the resources"

# A shipped file in the staged tree: the first start of the installed desktop copies it.
mkdir -p "$root/share/tallion/install/Templates"
echo shipped > "$root/share/tallion/install/Templates/default.dat"
XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb \
    xvfb-run -a sh -c 'echo $$ > "$1"; exec "$2"' sh "$work/program.pid" "$root/bin/tallion" \
    > "$work/program.log" 2>&1 &
xvfb_pid=$!
copied="$home/.local/share/Tallion/Shared/Templates/default.dat"
for _ in $(seq 1 300); do
    [ -f "$copied" ] && grep -qs "10.24" "$home/.config/Tallion/"* && break
    sleep 0.1
done
program_pid=$(cat "$work/program.pid")
[ "$(cat "$copied" 2>/dev/null)" = "shipped" ] || { cat "$work/program.log" >&2; fail "shipped tree"; }
grep -qs "10.24" "$home/.config/Tallion/"* || fail "install recorded"
# The program quits on SIGTERM, and xvfb-run with it.
kill "$program_pid" 2>/dev/null || true
wait "$xvfb_pid" 2>/dev/null || true
program_pid=

# The package.
cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" > "$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work/package"/tallion_*.deb)
outside=$(dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v -e '^\./$' -e '^\./usr/' || true)
[ -z "$outside" ] || fail "files outside the prefix: $outside"
dpkg-deb --field "$deb" Depends | grep -q "fonts-ipafont-gothic" || fail "font dependency"
dpkg-deb --field "$deb" Depends | grep -q "xdg-utils" || fail "xdg-utils dependency"

if [ "$(id -u)" -eq 0 ] && ! dpkg -s tallion > /dev/null 2>&1; then
    (
        flock 9
        dpkg -i "$deb" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; exit 1; }
        files=$(dpkg -L tallion | grep -v '^/\.$')
        [ "$(/usr/bin/tallion -version)" = "10.24" ] || { dpkg -r tallion > /dev/null; exit 1; }
        dpkg -r tallion > "$work/dpkg.log" 2>&1
        for file in $files; do
            [ -f "$file" ] && { echo "left behind: $file" >&2; exit 1; }
        done
        exit 0
    ) 9> /tmp/tallion-package-test.lock || fail "dpkg install, run and removal"
fi
echo "install test passed"
