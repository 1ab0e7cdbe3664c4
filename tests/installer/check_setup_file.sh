#!/usr/bin/env bash
# The setup as a file: a 64-bit Windows program that asks for no administrator
# rights, shows the program's icon and names itself in its version resource.
# usage: check_setup_file.sh <setup.exe> <icon.ico> <version> <publisher>
set -euo pipefail
setup="$1"
icon="$2"
version="$3"
publisher="$4"
here="$(dirname "$0")"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# file(1) words it differently from one release to the next: "PE32+ executable (GUI) x86-64, for
# MS Windows" on Debian 12, "PE32+ executable for MS Windows 5.01 (GUI), x86-64" on Debian 13.
kind="$(file -b "$setup")"
[[ "$kind" == "PE32+ executable "* && "$kind" == *"(GUI)"* && "$kind" == *"x86-64"* ]] ||
  fail "the setup is a '$kind'"

manifest="$(wrestool -x --raw --type=24 "$setup")" || fail "the setup has no manifest"
grep -qF '<requestedExecutionLevel level="asInvoker"' <<<"$manifest" ||
  fail "the setup's manifest asks for more than the user's own rights: $manifest"

strings="$(wrestool -x --raw --type=16 "$setup" | python3 "$here/version_strings.py")"
for want in "ProductName=Horalia" "ProductVersion=$version" "FileVersion=$version" \
    "CompanyName=$publisher" "FileDescription=Horalia $version Setup"; do
  grep -qxF "$want" <<<"$strings" || fail "version resource: no '$want' in:
$strings"
done

# The .ico holds one image; the setup's icon is that image.
read -r size offset < <(od -An -j14 -N8 -tu4 "$icon")
cmp -s <(tail -c "+$((offset + 1))" "$icon" | head -c "$size") <(wrestool -x --raw --type=3 "$setup") ||
  fail "the setup's icon is not the image of $icon"
