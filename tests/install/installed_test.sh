#!/usr/bin/env bash
# installed_test.sh BUILD: `cmake --install` of BUILD into a temporary DESTDIR (prefix /usr)
# and into a moved prefix; each installed program, started from an unrelated folder, finds
# the installed listings, answers --help and --version, refuses an unknown option and starts
# offscreen; the menu entries and metainfo pass their validators; nothing names the build's
# own prefix.
set -uo pipefail
build="$1"
programs=(rindle pellam match corvane)
package=algorithm-demos
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
elsewhere="$work/elsewhere"  # no text/ here: the programs must find the installed listings
mkdir -p "$elsewhere" "$work/home"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" QT_QPA_PLATFORM=offscreen

DESTDIR="$work/dest" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install into a DESTDIR"; }
cmake --install "$build" --prefix "$work/moved/opt/demos" >"$work/install-moved.log" 2>&1 ||
    { cat "$work/install-moved.log" >&2; fail "cmake --install into a moved prefix"; }

# check_tree PREFIX: the programs and files installed under PREFIX.
check_tree() {
    local prefix="$1" share="$1/share"
    local data="$share/$package"
    for f in README.md copyright changelog.gz; do
        [ -f "$share/doc/$package/$f" ] || fail "$share/doc/$package/$f is missing"
    done
    [ "$(ls "$data/text" | wc -l)" -ge 16 ] || fail "the listings are missing from $data/text"
    ls "$data/示例数据"/corvane-twenty-records.txt >/dev/null 2>&1 || fail "no samples in $data/示例数据"
    for p in "${programs[@]}"; do
        local id="org.algorithmdemos.$p" exe="$prefix/bin/$p"
        [ -x "$exe" ] || { fail "$exe is not installed"; continue; }
        [ -f "$share/man/man1/$p.1.gz" ] || fail "no manual page for $p"
        [ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon for $p"
        for size in 16 22 24 32 48 64 128 256; do
            [ -f "$share/icons/hicolor/${size}x$size/apps/$id.png" ] || fail "no $size px icon for $p"
        done
        local out err rc
        cd "$elsewhere"
        out="$("$exe" --help 2>"$work/err")"; rc=$?
        [ $rc -eq 0 ] || fail "$p --help exited with $rc"
        [ -s "$work/err" ] && fail "$p --help wrote to standard error: $(cat "$work/err")"
        grep -qF "Read now from $data/text" <<<"$out" || fail "$p from $elsewhere does not name $data/text: $out"
        out="$("$exe" --version 2>/dev/null)"; rc=$?
        [ $rc -eq 0 ] && [[ "$out" =~ ^$p\ \($package\)\ [0-9]+\.[0-9]+\.[0-9]+$ ]] ||
            fail "$p --version: exit $rc, '$out'"
        out="$("$exe" --no-such-option 2>"$work/err")"; rc=$?
        [ $rc -eq 2 ] || fail "$p --no-such-option exited with $rc, not 2"
        [ -z "$out" ] || fail "$p --no-such-option wrote to standard output: $out"
        grep -q "unknown option '--no-such-option'" "$work/err" || fail "$p's refusal: $(cat "$work/err")"
        # A user's own text/ under the current folder comes first.
        mkdir -p "$work/own/text"
        cd "$work/own"
        "$exe" --help | grep -qF "Read now from $work/own/text" || fail "$p passes over ./text"
        rm -rf "$work/own"
    done
}
check_tree "$work/dest/usr"
check_tree "$work/moved/opt/demos"

# Each installed program starts offscreen from the unrelated folder and keeps running until it
# is ended (Match waits in its first dialog, the others in their main window).
cd "$elsewhere"
for p in "${programs[@]}"; do
    "$work/dest/usr/bin/$p" >"$work/$p.out" 2>&1 &
    pid=$!
    for _ in $(seq 30); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    if kill -0 $pid 2>/dev/null; then
        kill $pid
        wait $pid 2>/dev/null
    else
        wait $pid
        fail "$p ended by itself at start (exit $?): $(cat "$work/$p.out")"
    fi
done
[ -z "$(ls -A "$elsewhere")" ] || fail "a program wrote into the folder it started in: $(ls -A "$elsewhere")"

# The menu entries and the metainfo as installed.
desktop-file-validate "$work/dest/usr/share/applications/"*.desktop || fail "desktop-file-validate"
for p in "${programs[@]}"; do
    grep -q "^Exec=$p\( \|$\)" "$work/dest/usr/share/applications/org.algorithmdemos.$p.desktop" ||
        fail "the menu entry of $p does not start $p"
done
grep -q "^Exec=corvane --own-work-folder$" "$work/dest/usr/share/applications/org.algorithmdemos.corvane.desktop" ||
    fail "Corvane's menu entry does not give it its own work folder"
# Each entry's action 教师模式 starts the same program in teacher mode.
for p in "${programs[@]}"; do
    grep -q "^Exec=$p\( --own-work-folder\)\? --teacher$" "$work/dest/usr/share/applications/org.algorithmdemos.$p.desktop" ||
        fail "the menu entry of $p has no teacher-mode action"
done
appstreamcli validate --no-net "$work/dest/usr/share/metainfo/"*.metainfo.xml || fail "appstreamcli validate"

# No absolute path of the build's own prefix is compiled in.
prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")"
for p in "${programs[@]}"; do
    grep -aqF "$prefix/share/$package" "$work/dest/usr/bin/$p" && fail "$p names $prefix/share/$package"
done

if [ $failures -eq 0 ]; then
    echo "installed tree: every check passed"
else
    echo "installed tree: $failures checks failed" >&2
    exit 1
fi
