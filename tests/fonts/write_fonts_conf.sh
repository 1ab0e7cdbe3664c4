#!/usr/bin/env bash
# Writes a fontconfig file that shows exactly the fonts of the set-up's run set: the font files
# of its font packages (linked into a folder beside the file), with the system's matching rules;
# nothing from other packages, nor from the user's home. The look tests run with it, so a face the screen needs but the set-up never installs
# shows up as a failure here, not as a different screen on a user's machine.
#
#   write_fonts_conf.sh <output file> [<font file name or font package to hide>...]
#
# Hidden faces or packages show that a test notices them missing.
set -euo pipefail
out=$(realpath -m "$1")
shift
cd "$(dirname "$0")/../.."

mapfile -t font_packages < <(tests/fonts/run_set_font_packages.sh)
[ ${#font_packages[@]} -gt 0 ] || {
  echo "the run set names no font package" >&2
  exit 1
}
fonts=()
for package in "${font_packages[@]}"; do
  for name in "$@"; do [ "$name" != "$package" ] || continue 2; done
  files=$(dpkg-query -L "$package" 2>/dev/null) || {
    echo "$package is not installed: run scripts/setup run" >&2
    exit 1
  }
  mapfile -t -O ${#fonts[@]} fonts < <(grep -E '\.(ttf|otf|ttc|pfb|pfa|t1)$' <<<"$files")
done
[ ${#fonts[@]} -gt 0 ] || {
  echo "the run set's font packages hold no fonts" >&2
  exit 1
}
# The faces shown are links in a folder of their own: a folder of the system's may hold other
# packages' fonts too, which fontconfig's own file selection does not keep out on every release.
faces=$(dirname "$out")/faces
cache=$(dirname "$out")/fontconfig-cache
rm -rf "$faces" "$cache"
mkdir -p "$faces"
for font in "${fonts[@]}"; do
  hidden=0
  for name in "$@"; do [ "$(basename "$font")" != "$name" ] || hidden=1; done
  [ "$hidden" = 1 ] || ln -s "$font" "$faces/"
done
{
  echo '<?xml version="1.0"?>'
  echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
  echo '<fontconfig>'
  # The system's rules, not the user's (50-user.conf adds the home's fonts, rules and caches).
  for rules in /etc/fonts/conf.d/*.conf; do
    case "$rules" in */50-user.conf) continue ;; esac
    echo "  <include ignore_missing=\"yes\">$rules</include>"
  done
  echo '  <!-- Only the run set'"'"'s files, whatever the rules above added. -->'
  echo '  <reset-dirs/>'
  echo "  <dir>$faces</dir>"
  echo "  <cachedir>$cache</cachedir>"
  echo '</fontconfig>'
} >"$out.new"
mv "$out.new" "$out"
