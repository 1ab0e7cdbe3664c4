# Sourced by the setup checks: runs Windows programs in the private prefix
# given as the first argument of every check, headless and without Wine's
# debug chatter. Needs HORALIA_WINE64 (the wine64 loader) in the environment.
set -euo pipefail

: "${HORALIA_WINE64:?the wine64 loader}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineserver_bin="$(dirname "$HORALIA_WINE64")/wineserver"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

win() { "$HORALIA_WINE64" "$@"; }

# Waits until every process of the prefix has ended; the uninstaller, for one,
# hands over to a copy of itself and returns at once.
win_wait() { "$wineserver_bin" -w; }

# The output of a Windows program of the prefix, without carriage returns. On a
# loaded machine a program has been seen to fail or print nothing now and then
# although its answer was there (a prefix's server that was just ending as it
# started), so such a run is tried twice more before it counts.
win_answer() {
  local out attempt
  for attempt in 1 2 3; do
    if out="$(win "$@" 2>/dev/null | tr -d '\r')" && [ -n "$out" ]; then
      printf '%s\n' "$out"
      return 0
    fi
    [ "$attempt" -eq 3 ] || sleep 1
  done
  return 1
}

# The Unix path of a Windows path in the prefix, without the prefix's links.
unix_path() {
  local path
  path="$(win_answer winepath -u "$1")" || fail "winepath found no Unix path for $1"
  realpath -m "$path"
}

# The Windows value of one of the prefix's environment variables.
win_env() { win_answer cmd /c echo "%$1%" || fail "the prefix gave no value for %$1%"; }

# The type and data of value $2 under key $1, as "REG_SZ text", or nothing
# (and status 1) if it is absent.
reg_value() {
  local out
  out="$(reg_query "$1" /v "$2")" || return 1
  printf '%s\n' "$out" | awk -v name="$2" '
    $1 == name { type = $2; sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]*/, ""); print type " " $0; found = 1 }
    END { exit !found }'
}

# After a failed check: takes away what a setup may have left in the prefix, so
# the next check starts clean.
remove_leftovers() {
  local dir
  dir="$(unix_path "$(win_env LOCALAPPDATA)\\Programs\\Horalia")"
  if [ -f "$dir/uninstall.exe" ]; then
    win "$dir/uninstall.exe" /S || true
    win_wait
  fi
  rm -rf "$dir" "$(unix_path "$(win_env LOCALAPPDATA)\\com.velmora.timestamp")" \
    "$(unix_path "$(win_env APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Horalia.lnk")"
  win reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\com.velmora.timestamp' /f >/dev/null 2>&1 || true
}

reg_key_exists() { reg_query "$1" >/dev/null; }

# reg.exe's query, its output without carriage returns; status 1 where the key
# or value is absent.
reg_query() { win_answer reg query "$@"; }

# What a setup could have changed: every path in drive C (but the temp folder,
# whose leftovers the next restart removes), the user's hive and the machine's
# software hive.
snapshot() {
  local out="$1" drive temp hive
  drive="$(realpath "$WINEPREFIX/drive_c")"
  temp="$(realpath "$(unix_path "$(win_env TEMP)")")"
  (cd "$drive" && find . -path "./${temp#"$drive/"}" -prune -o -printf '%y %P\n' | sort) >"$out.files"
  for hive in 'HKCU:user' 'HKLM\Software:machine'; do
    win reg export "${hive%%:*}" "$out.raw" /y >/dev/null
    iconv -f UTF-16 -t UTF-8 "$out.raw" >"$out.${hive##*:}.reg"
  done
  rm -f "$out.raw"
}

# Fails unless the two snapshots are the same.
same_snapshot() {
  local kind
  for kind in files user.reg machine.reg; do
    if ! diff -u "$1.$kind" "$2.$kind" >&2; then
      fail "$3 ($kind differ)"
    fi
  done
}
