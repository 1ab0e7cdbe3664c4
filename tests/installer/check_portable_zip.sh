#!/usr/bin/env bash
# The portable zip holds one folder, Horalia, with exactly the built files,
# byte for byte.
# usage: check_portable_zip.sh <zip> <file>...
set -euo pipefail
zip="$1"
shift

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

unzip -tq "$zip" >/dev/null || fail "$zip is not a sound zip"
expected="$( (echo Horalia/; for f in "$@"; do echo "Horalia/$(basename "$f")"; done) | sort)"
actual="$(unzip -Z1 "$zip" | sort)"
[ "$actual" = "$expected" ] || fail "the zip holds: $(echo $actual), expected: $(echo $expected)"
for f in "$@"; do
  cmp -s "$f" <(unzip -p "$zip" "Horalia/$(basename "$f")") || fail "Horalia/$(basename "$f") differs from the build's"
done
