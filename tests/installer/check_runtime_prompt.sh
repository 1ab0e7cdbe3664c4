#!/usr/bin/env bash
# The setup's check for the web-view runtime, run by a person: on a display of
# its own, the setup says that the runtime is missing and where to get it, and
# answering "No" to opening the download page ends it without installing.
# usage: check_runtime_prompt.sh <prefix> <setup.exe>
WINEPREFIX="$1"
. "$(dirname "$0")/wine_support.sh"
setup="$2"

work="$(mktemp -d)"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

install_path="$(unix_path "$(win_env LOCALAPPDATA)\\Programs\\Horalia")"
[ ! -e "$install_path" ] || fail "$install_path exists before the setup runs"
# A Wine session started without a display stays without one: let it end.
win_wait

exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 5>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)

# Wine's message-box trace carries the text that the box shows.
WINEDEBUG=-all,+msgbox "$HORALIA_WINE64" "$setup" 2>"$work/trace" &
setup_pid=$!
pids+=("$setup_pid")

window=
for _ in $(seq 120); do
  window="$(xdotool search --name '^Horalia Setup$' 2>/dev/null | head -1)" || true
  [ -n "$window" ] && grep -q 'MSGBOX_OnInit' "$work/trace" && break
  sleep 0.5
done
[ -n "$window" ] || fail "no window 'Horalia Setup' appeared"
text="$(grep -m1 'MSGBOX_OnInit' "$work/trace")" || fail "the setup showed no message"
for want in 'needs the Microsoft Edge WebView2 Runtime' 'which is not installed' \
    'https://developer.microsoft.com/microsoft-edge/webview2/' 'Open the download page now?'; do
  grep -qF "$want" <<<"$text" || fail "the message lacks '$want': $text"
done

xdotool windowactivate --sync "$window" key n 2>/dev/null || xdotool key n
status=0
wait "$setup_pid" || status=$?
win_wait
[ "$status" -eq 3 ] || fail "the setup ended with status $status after 'No', expected 3"
[ ! -e "$install_path" ] || fail "the setup installed without the runtime"
