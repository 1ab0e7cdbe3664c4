#!/usr/bin/env bash
# Creates the private Wine prefix of one setup check, afresh.
# usage: make_prefix.sh <prefix>
WINEPREFIX="$1"
. "$(dirname "$0")/wine_support.sh"

rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
win wineboot --init >/dev/null 2>&1 || fail "wineboot could not create $WINEPREFIX"
win_wait
[ -d "$WINEPREFIX/drive_c/windows/system32" ] || fail "no system folder in $WINEPREFIX"
