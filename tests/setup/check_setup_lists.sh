#!/usr/bin/env bash
# The run path installs and looks for nothing that only the tests need:
#  1. the run set is part of the test set and names none of the test-only packages;
#  2. nothing in the run set depends on one of the test tools, however indirectly (recommends
#     aside, which the set-up never installs);
#  3. every name is installable here and none is tied to one compiler version;
#  4. configuring the run preset looks for none of the test tools.
set -euo pipefail
cd "$(dirname "$0")/../.."

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mapfile -t run_set < <(./scripts/setup --list run)
mapfile -t test_set < <(./scripts/setup --list test)
[ ${#run_set[@]} -gt 0 ] || fail "the run set is empty"

declare -A in_run
for p in "${run_set[@]}"; do in_run[$p]=1; done
declare -A in_test
for p in "${test_set[@]}"; do in_test[$p]=1; done
for p in "${run_set[@]}"; do
  [ -n "${in_test[$p]:-}" ] || fail "$p is in the run set but not in the test set"
done
# Every package the run set can pull in, both sides of every alternative included.
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances "${run_set[@]}" | grep -v '^ ' | sort -u)
# The test tools must be in the test set, and out of the run set's reach.
for p in chromium firefox-esr xvfb openbox xdotool xclip wmctrl lintian appstream desktop-file-utils clang \
  clang-format libgtest-dev libbenchmark-dev binutils-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix \
  wine64 imagemagick librsvg2-bin nsis; do
  [ -n "${in_test[$p]:-}" ] || fail "the test set lacks $p"
  [ -z "${in_run[$p]:-}" ] || fail "the run set names the test tool $p"
  if grep -qx "$p" <<<"$closure"; then fail "the run set pulls in the test tool $p"; fi
done

# Names that hold on every supported release: each has an install candidate here, and none is
# tied to one compiler version (another release ships another; the unversioned name follows it).
declare -A installable
while read -r p; do installable[$p]=1; done < <(apt-cache policy "${test_set[@]}" 2>/dev/null |
  awk '/^[^ ]/ { name = $1; sub(/:$/, "", name) } /Candidate:/ && $2 != "(none)" { print name }')
for p in "${test_set[@]}"; do
  [ -n "${installable[$p]:-}" ] || fail "$p has no install candidate on this release"
done
for p in "${test_set[@]}"; do
  if grep -qE '^(lib)?(clang|llvm|lld|lldb|gcc|g\+\+|cpp|gfortran|libstdc\+\+|libclang(-rt|-cpp)?|libc\+\+(abi)?)-[0-9]+(-|$)' <<<"$p"; then
    fail "$p names one compiler version"
  fi
done

build_dir=$(mktemp -d)
trap 'rm -rf "$build_dir"' EXIT
cmake --preset run -B "$build_dir" >"$build_dir/configure.log" 2>&1 ||
  { cat "$build_dir/configure.log" >&2; fail "the run preset does not configure"; }
for entry in GTest_DIR benchmark_DIR HORALIA_CONVERT HORALIA_WINDRES NPX_EXECUTABLE X11_X11_LIB; do
  if grep -q "^$entry:" "$build_dir/CMakeCache.txt"; then
    fail "configuring the run preset looks for $entry, which only the tests need"
  fi
done
if grep -qi 'warning' "$build_dir/configure.log"; then
  cat "$build_dir/configure.log" >&2
  fail "configuring the run preset warns"
fi
echo "run set: ${#run_set[@]} packages; no test tool among the $(wc -l <<<"$closure") it can pull in"
