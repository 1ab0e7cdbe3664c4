#!/usr/bin/env bash
# The setup's check for the web-view runtime, silent: which registered runtime
# versions (the runtime's, or a Beta, Dev or Canary channel of Edge) let it
# install, and that without one it installs nothing and ends
# with status 3 unless /SKIPRUNTIMECHECK is given; and that removing it leaves
# another program's folder and uninstall entry alone.
# usage: check_runtime_check.sh <prefix> <setup.exe>
WINEPREFIX="$1"
. "$(dirname "$0")/wine_support.sh"
setup="$2"

clients='Microsoft\EdgeUpdate\Clients'
# The runtime's client id, and those of the Edge channels the loader takes
# when no runtime is installed.
declare -A channel_ids=(
  [runtime]='{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'
  [beta]='{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}'
  [dev]='{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}'
  [canary]='{65C35B14-6C1D-4122-AC46-7148CC9D6497}'
)
key_of() { # <machine|user> <channel>
  case "$1" in
    machine) echo "HKLM\\SOFTWARE\\WOW6432Node\\$clients\\${channel_ids[$2]}" ;;
    user) echo "HKCU\\Software\\$clients\\${channel_ids[$2]}" ;;
  esac
}
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\com.velmora.timestamp'
install_dir="$(win_env LOCALAPPDATA)\\Programs\\Horalia"
install_path="$(unix_path "$install_dir")"

all_keys=()
for channel in "${!channel_ids[@]}"; do
  all_keys+=("$(key_of machine "$channel")" "$(key_of user "$channel")")
done
for key in "${all_keys[@]}"; do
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
trap 'status=$?; [ "$status" -eq 0 ] || { remove_leftovers; rm -rf "$other_path"; win reg delete "$other_key" /f; for key in "${all_keys[@]}"; do win reg delete "$key" /f; done; } >/dev/null 2>&1; exit "$status"' EXIT
mkdir -p "$other_path"
echo other >"$other_path/other.exe"
win reg add "$other_key" /v DisplayName /t REG_SZ /d Other /f >/dev/null

# where it is registered (machine or user, and which channel: the runtime if
# none is named) | its "pv" | setup options | status | installs
while IFS='|' read -r where version options want_status want_installed; do
  case_name="runtime in '$where' with pv '$version', options '$options'"
  scope=${where%%:*}
  channel=runtime
  [ "$scope" = "$where" ] || channel=${where#*:}
  key=
  [ "$scope" = none ] || key=$(key_of "$scope" "$channel")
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
machine:beta|131.0.2903.51||0|yes
user:canary|133.0.3001.0||0|yes
machine:dev|0.0.0.0||3|no
CASES

[ -f "$other_path/other.exe" ] || fail "removing Horalia removed another program's files"
[ "$(reg_value "$other_key" DisplayName)" = "REG_SZ Other" ] ||
  fail "removing Horalia removed another program's uninstall entry"
# The prefix as it was.
rm -rf "$other_path"
win reg delete "$other_key" /f >/dev/null
[ "$had_programs" = yes ] || rmdir "${install_path%/*}"
[ "$had_list" = yes ] || win reg delete "$list_key" /f >/dev/null
