#!/usr/bin/env bash
# Installs the Debian package with apt-get, starts /usr/bin/horalia under its
# own X server and window manager, closes it, and removes the package again,
# checking that every file has gone. The machine is left as it was found: the
# package is removed even when a check fails.
#   check_package_install.sh PACKAGE
# Exits 77 (skipped) when it cannot run here without changing the machine.
set -euo pipefail
package=$(realpath "$1")
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=SCRIPTDIR/package_layout.sh
source "$here/package_layout.sh"

skip() {
  echo "SKIPPED: $*"
  exit 77
}

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root (running as uid $(id -u))"
# "not-installed" also when dpkg has never heard of the package.
installed_status() {
  local status
  status=$(dpkg-query --show --showformat='${db:Status-Status}' horalia 2>/dev/null) || true
  echo "${status:-not-installed}"
}
case $(installed_status) in
  not-installed) ;;
  *) skip "horalia is already installed here ($(installed_status)); not touching it" ;;
esac

apt_options=(-y --no-install-recommends -o DPkg::Lock::Timeout=300)
# Everything else the package needs must already be here: apt-get remove would
# not take back dependencies that the install brought in.
others=$(apt-get install --simulate "${apt_options[@]}" "$package" 2>/dev/null |
  awk '$1 == "Inst" && $2 != "horalia" { print $2 }')
[ -z "$others" ] || skip "installing would also bring in: ${others//$'\n'/ }"

work="$(mktemp -d)"
installed_by_us=0
pids=()
cleanup() {
  local status=$?
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  if [ "$installed_by_us" = 1 ] && [ "$(installed_status)" != not-installed ]; then
    echo "cleaning up: removing horalia"
    DEBIAN_FRONTEND=noninteractive apt-get remove "${apt_options[@]}" horalia >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

# --- Install.
installed_by_us=1
DEBIAN_FRONTEND=noninteractive apt-get install "${apt_options[@]}" "$package"
expect_equal "status after install" "$(installed_status)" installed
for file in "${!package_files[@]}"; do
  [ -f "/$file" ] || fail "/$file is not installed"
done
echo "ok: all ${#package_files[@]} files are installed"
desktop-file-validate "/usr/share/applications/$app_id.desktop" ||
  fail "desktop-file-validate rejects the installed desktop entry"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "appstreamcli rejects the installed metainfo"
echo "ok: installed desktop entry and metainfo validate"
expect_equal "horalia on PATH" "$(command -v horalia)" /usr/bin/horalia

# --- Start it under a fresh X server and window manager.
exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec {display_fd}>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

# A home of its own, so the run leaves nothing in the real one.
home=$work/home
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
  XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$work/runtime \
  horalia >"$work/horalia.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

# Polled rather than --sync: xdotool aborts on a window that vanishes while it searches
# (short-lived windows of the toolkit and the window manager come and go at start-up).
window=""
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Horalia$' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || fail "no window titled Horalia appeared; horalia said: $(cat "$work/horalia.log")"
echo "ok: window $window titled Horalia is shown"
wm_class=$(xprop -id "$window" WM_CLASS)
[[ $wm_class == *"\"$app_id\""* ]] ||
  fail "window class does not match the desktop entry's StartupWMClass: $wm_class"
echo "ok: $wm_class"

# Close it as a user would; it ends with status 0.
wmctrl -i -c "$window"
app_status=0
timeout 30 tail --pid="$app_pid" -f /dev/null || fail "horalia did not end after its window closed"
wait "$app_pid" || app_status=$?
expect_equal "exit status after closing" "$app_status" 0
[ -d "$home/.local/share/$app_id" ] || fail "no web view data folder under \$XDG_DATA_HOME/$app_id"
echo "ok: the web view data folder is \$XDG_DATA_HOME/$app_id"

# --- Remove: every file goes, the user's data folder stays.
DEBIAN_FRONTEND=noninteractive apt-get remove "${apt_options[@]}" horalia
expect_equal "status after remove" "$(installed_status)" not-installed
for file in "${!package_files[@]}"; do
  [ ! -e "/$file" ] || fail "/$file is still there after apt-get remove"
done
[ ! -e /usr/share/doc/horalia ] || fail "/usr/share/doc/horalia is still there after apt-get remove"
echo "ok: apt-get remove took every file away"
[ -d "$home/.local/share/$app_id" ] || fail "removing the package touched the user's data folder"
echo "ok: the user's data folder stays"
