#!/usr/bin/env bash
# The setup's check for the web-view runtime, silent: which registered runtime
# versions let it install, and that without one it installs nothing and ends
# with status 3 unless /SKIPRUNTIMECHECK is given; and that removing it leaves
# another program's folder and uninstall entry alone.
# usage: check_runtime_check.sh <prefix> <setup.exe>
WINEPREFIX="$1"
. "$(dirname "$0")/wine_support.sh"
setup="$2"

client='Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'
machine_key="HKLM\\SOFTWARE\\WOW6432Node\\$client"
user_key="HKCU\\Software\\$client"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\com.velmora.timestamp'
install_dir="$(win_env LOCALAPPDATA)\\Programs\\Horalia"
install_path="$(unix_path "$install_dir")"

for key in "$machine_key" "$user_key"; do
  ! reg_key_exists "$key" || fail "the prefix already has $key"
done

# Another per-user program, whose folder and uninstall entry sit beside
# Horalia's: removing Horalia must leave both.
list_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
other_key="$list_key\org.example.other"
other_path="${install_path%/*}/Other"
had_list=no
! reg_key_exists "$list_key" || had_list=yes
had_programs=no
[ ! -d "${install_path%/*}" ] || had_programs=yes
trap 'status=$?; [ "$status" -eq 0 ] || { remove_leftovers; rm -rf "$other_path"; win reg delete "$other_key" /f; win reg delete "$machine_key" /f; win reg delete "$user_key" /f; } >/dev/null 2>&1; exit "$status"' EXIT
mkdir -p "$other_path"
echo other >"$other_path/other.exe"
win reg add "$other_key" /v DisplayName /t REG_SZ /d Other /f >/dev/null

# where the runtime is registered | its "pv" | setup options | status | installs
while IFS='|' read -r where version options want_status want_installed; do
  case_name="runtime in '$where' with pv '$version', options '$options'"
  case "$where" in
    machine) key="$machine_key" ;;
    user) key="$user_key" ;;
    none) key= ;;
  esac
  [ -z "$key" ] || win reg add "$key" /v pv /t REG_SZ /d "$version" /f >/dev/null ||
    fail "$case_name: could not register the runtime"

  status=0
  # shellcheck disable=SC2086 # the options are words
  win "$setup" /S $options || status=$?
  win_wait
  installed=no
  [ ! -e "$install_path/horalia.exe" ] || installed=yes
  [ "$status" -eq "$want_status" ] || fail "$case_name: status $status, expected $want_status"
  [ "$installed" = "$want_installed" ] || fail "$case_name: installed: $installed, expected $want_installed"
  if [ "$installed" = yes ]; then
    reg_key_exists "$uninstall_key" || fail "$case_name: installed without an uninstall entry"
    win "$install_dir\\uninstall.exe" /S
    win_wait
  else
    ! reg_key_exists "$uninstall_key" || fail "$case_name: an uninstall entry without an install"
  fi
  [ ! -e "$install_path" ] || fail "$case_name: $install_dir is still there"

  [ -z "$key" ] || win reg delete "$key" /f >/dev/null
done <<'CASES'
none|||3|no
none||/SKIPRUNTIMECHECK|0|yes
user|131.0.2903.70||0|yes
machine|131.0.2903.70||0|yes
user|0.0.0.0||3|no
user|||3|no
machine|0.0.0.0||3|no
machine|0.0.0.0|/SKIPRUNTIMECHECK|0|yes
CASES

[ -f "$other_path/other.exe" ] || fail "removing Horalia removed another program's files"
[ "$(reg_value "$other_key" DisplayName)" = "REG_SZ Other" ] ||
  fail "removing Horalia removed another program's uninstall entry"
# The prefix as it was.
rm -rf "$other_path"
win reg delete "$other_key" /f >/dev/null
[ "$had_programs" = yes ] || rmdir "${install_path%/*}"
[ "$had_list" = yes ] || win reg delete "$list_key" /f >/dev/null
