#!/usr/bin/env bash
# `make run` asks for a display before it installs, configures or builds anything, and then builds
# the bundle alone. cmake and dpkg-query are stand-ins that write down how they were called.
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/cmake" <<STUB
#!/bin/sh
echo "cmake \$*" >>"$work/calls"
STUB
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
echo "install ok installed"
STUB
chmod +x "$work/bin/cmake" "$work/bin/dpkg-query"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# No display: one message, nothing else done.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$work/bin:$PATH" \
  make --no-print-directory -C "$source_dir" run BUILD="$work/build" APP=true 2>&1)
status=$?
[ $status -ne 0 ] || fail "make run without a display succeeded"
grep -q "needs a display" <<<"$out" || fail "no word of the display: $out"
[ ! -e "$work/calls" ] || fail "cmake ran before the display was asked for: $(cat "$work/calls")"
[ ! -e "$work/build" ] || fail "the build folder was made"

# A display: the bundle's target and nothing more.
rm -f "$work/calls"
out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:0 PATH="$work/bin:$PATH" \
  make --no-print-directory -C "$source_dir" run BUILD="$work/build" APP=true 2>&1)
status=$?
[ $status -eq 0 ] || fail "make run with a display failed: $out"
grep -qx "cmake --build $work/build -j [0-9]* --target Wendrik" "$work/calls" ||
  fail "the bundle's target was not built: $(cat "$work/calls" 2>/dev/null)"
[ "$(grep -c -- "--build" "$work/calls")" -eq 1 ] || fail "more was built: $(cat "$work/calls")"

[ $failures -eq 0 ] && echo "ok"
exit $failures
