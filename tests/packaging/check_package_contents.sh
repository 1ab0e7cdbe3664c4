#!/usr/bin/env bash
# Checks the built Debian package without installing it: its file list and
# modes, its control fields, its desktop entry, metainfo, icons and binary,
# and that lintian finds no errors.
#   check_package_contents.sh PACKAGE DESCRIPTION VERSION
set -euo pipefail
package=$1 description=$2 version=$3
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=SCRIPTDIR/package_layout.sh
source "$here/package_layout.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# --- File list: exactly the expected files, their parent folders, root-owned.
declare -A expected_dirs=([./]=1)
for file in "${!package_files[@]}"; do
  dir=$file
  while [ "$dir" != . ]; do
    dir=$(dirname "$dir")
    [ "$dir" = . ] || expected_dirs["./$dir/"]=1
  done
done
declare -A seen_files=() seen_dirs=()
while read -r mode owner _size _date _time path rest; do
  [ -z "$rest" ] || fail "unexpected entry (link?) $path $rest"
  expect_equal "owner of $path" "$owner" root/root
  case $mode in
    d*)
      [ -n "${expected_dirs[$path]:-}" ] || fail "unexpected folder $path"
      expect_equal "mode of $path" "$mode" drwxr-xr-x
      seen_dirs[$path]=1
      ;;
    *)
      file=${path#./}
      [ -n "${package_files[$file]:-}" ] || fail "unexpected file $path"
      expect_equal "mode of $path" "$mode" "${package_files[$file]}"
      seen_files[$file]=1
      ;;
  esac
done < <(dpkg-deb --contents "$package")
for file in "${!package_files[@]}"; do
  [ -n "${seen_files[$file]:-}" ] || fail "missing file /$file"
done
for dir in "${!expected_dirs[@]}"; do
  [ "$dir" = ./ ] || [ -n "${seen_dirs[$dir]:-}" ] || fail "missing folder $dir"
done
echo "ok: the package holds exactly ${#package_files[@]} files and their folders"

# --- Control fields.
field() { dpkg-deb --field "$package" "$1"; }
expect_equal "Package" "$(field Package)" horalia
expect_equal "Version" "$(field Version)" "$version"
expect_equal "Architecture" "$(field Architecture)" "$(dpkg --print-architecture)"
expect_equal "Section" "$(field Section)" utils
expect_equal "Priority" "$(field Priority)" optional
expect_equal "Description synopsis" "$(field Description | head -n 1)" "$description"
[ "$(field Description | wc -l)" -gt 1 ] || fail "Description has no extended part"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
  fail "Maintainer is not 'Name <address>': $(field Maintainer)"
echo "ok: Maintainer $(field Maintainer)"

# Unpacked where dpkg-shlibdeps expects a package's files: debian/<package>.
root=$work/debian/horalia
mkdir -p "$root"
dpkg-deb --extract "$package" "$root"

# The dependencies must be what dpkg-shlibdeps computes for the binary.
printf 'Source: horalia\n\nPackage: horalia\nArchitecture: any\n' >"$work/debian/control"
computed=$(cd "$work" && dpkg-shlibdeps -O "$root/usr/bin/horalia") ||
  fail "dpkg-shlibdeps could not compute the dependencies of usr/bin/horalia"
computed=${computed#shlibs:Depends=}
expect_equal "Depends" "$(field Depends)" "$computed"
# Debian 13 renamed some libraries for 64-bit time_t (libgtk-3-0t64): either name will do.
for library in libc6 libgtk-3-0 libwebkit2gtk-4.1-0; do
  [[ ",$(field Depends | tr -d ' ')," =~ ,${library}(t64)?[,\(] ]] || fail "Depends lacks $library"
done
echo "ok: Depends names libc6, libgtk-3-0 and libwebkit2gtk-4.1-0"

# The faces the page's text is drawn in are recommended: exactly the set-up's run-set fonts.
expected_fonts=$("$here/../../scripts/setup" --list run | grep '^fonts-' | paste -sd, | sed 's/,/, /g')
expect_equal "Recommends" "$(field Recommends)" "$expected_fonts"
echo "ok: Recommends $expected_fonts"

# --- Binary: a stripped executable.
binary_kind=$(file --brief "$root/usr/bin/horalia")
[[ $binary_kind == ELF\ 64-bit* ]] || fail "usr/bin/horalia is not a 64-bit ELF file: $binary_kind"
[[ $binary_kind == *", stripped"* ]] || fail "usr/bin/horalia is not stripped: $binary_kind"
echo "ok: usr/bin/horalia is a stripped 64-bit executable"

# --- Desktop entry.
desktop=$root/usr/share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
echo "ok: desktop-file-validate"
desktop_key() { sed -n "s/^$1=//p" "$desktop"; }
expect_equal "desktop Type" "$(desktop_key Type)" Application
expect_equal "desktop Name" "$(desktop_key Name)" Horalia
expect_equal "desktop Comment" "$(desktop_key Comment)" "$description"
expect_equal "desktop Exec" "$(desktop_key Exec)" horalia
expect_equal "desktop Icon" "$(desktop_key Icon)" "$app_id"
expect_equal "desktop Terminal" "$(desktop_key Terminal)" false
expect_equal "desktop Categories" "$(desktop_key Categories)" "Utility;"
expect_equal "desktop StartupWMClass" "$(desktop_key StartupWMClass)" "$app_id"

# --- AppStream metainfo.
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
echo "ok: appstreamcli validate --no-net"
xpath() { xmllint --xpath "$1" "$metainfo"; }
expect_equal "metainfo type" "$(xpath 'string(/component/@type)')" desktop-application
expect_equal "metainfo id" "$(xpath 'string(/component/id)')" "$app_id"
expect_equal "metainfo name" "$(xpath 'string(/component/name)')" Horalia
expect_equal "metainfo summary" "$(xpath 'string(/component/summary)')" "$description"
expect_equal "metainfo launchable" \
  "$(xpath 'string(/component/launchable[@type="desktop-id"])')" "$app_id.desktop"
expect_equal "metainfo release" "$(xpath 'string(/component/releases/release/@version)')" \
  "$version"
expect_equal "metainfo content rating" "$(xpath 'string(/component/content_rating/@type)')" \
  oars-1.1
[[ "$(xpath 'string(/component/screenshots/screenshot/image)')" == https://*.png ]] ||
  fail "metainfo has no screenshot picture"
[ "$(xpath 'count(/component/description/p)')" -ge 1 ] || fail "metainfo has no description"
echo "ok: metainfo screenshot and description"

# --- Icons: square RGBA PNGs of their folder's size.
for size in 32 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  kind=$(file --brief "$icon")
  [[ $kind == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] ||
    fail "icon ${size}x${size} is $kind"
  echo "ok: icon ${size}x${size}"
done

# --- Copyright and changelog in Debian's forms.
head -n 1 "$root/usr/share/doc/horalia/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
grep -qx 'License: MIT' "$root/usr/share/doc/horalia/copyright" || fail "copyright names no license"
zcat "$root/usr/share/doc/horalia/changelog.gz" | head -n 1 |
  grep -q "^horalia ($version) " || fail "changelog does not start with this version"
echo "ok: copyright and changelog"

# --- lintian: warnings are reported, errors fail.
lintian_output=$(lintian --no-tag-display-limit "$package" 2>&1 || true)
printf '%s\n' "$lintian_output"
if grep -q '^E: ' <<<"$lintian_output"; then
  fail "lintian reports errors"
fi
echo "ok: lintian reports no errors"
