#!/usr/bin/env bash
# Installs the setup silently into the shared prefix, checks every file,
# the shortcut and the uninstall entry, installs again over it, starts the
# installed program, then removes it with the entry's own quiet command and
# checks that only the web-view data folder stays behind.
# usage: check_install_cycle.sh <prefix> <setup.exe> <installed file>...
WINEPREFIX="$1"
here="$(dirname "$0")"
. "$here/wine_support.sh"
setup="$2"
shift 2
built_files=("$@")

work="$(mktemp -d)"
trap 'status=$?; [ "$status" -eq 0 ] || remove_leftovers; rm -rf "$work"; exit "$status"' EXIT

local_app_data="$(win_env LOCALAPPDATA)"
app_data="$(win_env APPDATA)"
install_dir="$local_app_data\\Programs\\Horalia"
install_path="$(unix_path "$install_dir")"
shortcut_path="$(unix_path "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Horalia.lnk")"
data_path="$(unix_path "$local_app_data\\com.velmora.timestamp")"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\com.velmora.timestamp'
for path in "$install_path" "$data_path" "$shortcut_path"; do
  [ ! -e "$path" ] || fail "$path exists before the install"
done
programs_existed=no
[ ! -d "${install_path%/*}" ] || programs_existed=yes

snapshot "$work/before"

# No web-view runtime in Wine: the option is how a scripted install says so.
status=0
win "$setup" /S /SKIPRUNTIMECHECK || status=$?
win_wait
[ "$status" -eq 0 ] || fail "the silent install ended with status $status"

# The files: exactly the built ones, unchanged, and the uninstaller.
expected="$( (for f in "${built_files[@]}"; do basename "$f"; done; echo uninstall.exe) | sort)"
actual="$(ls -A "$install_path" | sort)"
[ "$actual" = "$expected" ] || fail "installed files: $(echo $actual), expected: $(echo $expected)"
for f in "${built_files[@]}"; do
  cmp -s "$f" "$install_path/$(basename "$f")" || fail "the installed $(basename "$f") differs from the build's"
done

# Nothing else changed in the machine hive or drive C but the program's own
# folder, its parent the per-user programs folder if that was new, and the
# shortcut.
snapshot "$work/installed"
diff -q "$work/before.machine.reg" "$work/installed.machine.reg" >/dev/null ||
  fail "the per-user setup changed the machine's registry"
added="$(comm -13 "$work/before.files" "$work/installed.files" | cut -c3-)"
drive="$(realpath "$WINEPREFIX/drive_c")"
expected_added="$( (
  echo "${install_path#"$drive/"}"
  [ "$programs_existed" = yes ] || echo "${install_path%/*}" | sed "s|^$drive/||"
  echo "$expected" | sed "s|^|${install_path#"$drive/"}/|"
  echo "${shortcut_path#"$drive/"}"
) | sort)"
[ "$added" = "$expected_added" ] || fail "the install added:
$added
expected:
$expected_added"
[ -z "$(comm -23 "$work/before.files" "$work/installed.files")" ] || fail "the install removed files"

# The Start-menu shortcut starts the installed program and shows its icon.
fields="$(python3 "$here/shortcut_fields.py" "$shortcut_path")"
for want in "target=$install_dir\\horalia.exe" "arguments=" "working_dir=$install_dir" \
    "icon=$install_dir\\horalia.exe" "icon_index=0"; do
  grep -qxF "$want" <<<"$fields" || fail "shortcut: no '$want' in:
$fields"
done

# The entry under the installed apps.
size_kib=$(( ($(cat "$install_path"/* | wc -c) + 1023) / 1024 ))
while IFS='|' read -r name want; do
  got="$(reg_value "$key" "$name")" || fail "no $name under $key"
  [ "$got" = "$want" ] || fail "$name is '$got', expected '$want'"
done <<EOF_VALUES
DisplayName|REG_SZ Horalia
DisplayVersion|REG_SZ 1.0.0
Publisher|REG_SZ you
DisplayIcon|REG_SZ $install_dir\\horalia.exe,0
InstallLocation|REG_SZ $install_dir
UninstallString|REG_SZ "$install_dir\\uninstall.exe"
QuietUninstallString|REG_SZ "$install_dir\\uninstall.exe" /S
NoModify|REG_DWORD 0x1
NoRepair|REG_DWORD 0x1
EOF_VALUES
estimated="$(reg_value "$key" EstimatedSize)" || fail "no EstimatedSize under $key"
[[ "$estimated" =~ ^REG_DWORD\ 0x([0-9a-f]+)$ ]] || fail "EstimatedSize is '$estimated'"
estimated=$((16#${BASH_REMATCH[1]}))
(( estimated > 0 && estimated <= size_kib && estimated >= size_kib - 3 )) ||
  fail "EstimatedSize is $estimated KiB, the files take $size_kib KiB"

# Running the setup again (a repair, or the same version over itself) leaves
# the same files, shortcut and entry, not a second set.
status=0
win "$setup" /S /SKIPRUNTIMECHECK || status=$?
win_wait
[ "$status" -eq 0 ] || fail "the second silent install ended with status $status"
snapshot "$work/again"
same_snapshot "$work/installed" "$work/again" "installing again changed more than the files' contents"

# Without a web-view runtime the installed program ends with its one-line
# start-up report and status 101.
status=0
win "$install_dir\\horalia.exe" >"$work/out" 2>"$work/err" </dev/null || status=$?
win_wait
[ "$status" -eq 101 ] || fail "the installed program ended with status $status, expected 101"
[ ! -s "$work/out" ] || fail "the installed program wrote to its standard output: $(cat "$work/out")"
report="$(tr -d '\r' <"$work/err")"
[ "$(wc -l <<<"$report")" -eq 1 ] && [[ "$report" =~ ^running\ Horalia\ failed:\ .+ ]] ||
  fail "the installed program's report is not one line 'running Horalia failed: ...': $report"

# The web-view runtime's profile, as a real run would leave it.
mkdir -p "$data_path/EBWebView"
echo '{}' >"$data_path/EBWebView/Local State"

# Removing, with the command the installed-apps list runs for a quiet removal.
quiet="$(reg_value "$key" QuietUninstallString)"
quiet="${quiet#REG_SZ }"
[[ "$quiet" =~ ^\"([^\"]+)\"\ /S$ ]] || fail "QuietUninstallString is '$quiet'"
status=0
win "${BASH_REMATCH[1]}" /S || status=$?
win_wait
[ "$status" -eq 0 ] || fail "the silent uninstall ended with status $status"

! reg_key_exists "$key" || fail "$key is still there after the uninstall"
[ -f "$data_path/EBWebView/Local State" ] || fail "the uninstall removed the web-view data folder"
rm -rf "$data_path"
snapshot "$work/after"
same_snapshot "$work/before" "$work/after" "the uninstall left something behind"
