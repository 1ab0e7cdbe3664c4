#!/usr/bin/env bash
# With only the run set's fonts visible (the fontconfig file given), every weight and style the
# screen uses resolves to a face drawn for it, not to a neighbour the renderer would thin, slant
# or embolden. Weights are fontconfig's: 0 thin (CSS 100), 80 regular (400), 100 medium (500),
# 200 bold (700), 205 extra bold (800); slant 100 is italic.
#
#   check_faces.sh <fonts.conf>
set -euo pipefail
export FONTCONFIG_FILE=$1
[ -f "$FONTCONFIG_FILE" ] || {
  echo "FAIL: no fontconfig file $FONTCONFIG_FILE" >&2
  exit 1
}

failed=0
# pattern | the face it must resolve to | where the screen uses it
while IFS='|' read -r pattern face use; do
  [ -n "$pattern" ] || continue
  got=$(fc-match -f '%{family[0]}:%{style[0]}' "$pattern")
  if [ "$got" = "$face" ]; then
    echo "ok: $use ($pattern) is $got"
  else
    echo "FAIL: $use ($pattern) is $got, not $face" >&2
    failed=1
  fi
done <<'TABLE'
sans-serif:weight=0|DejaVu Sans:ExtraLight|field labels, weight 100
sans-serif:weight=80|DejaVu Sans:Book|placeholders, weight 400
sans-serif:weight=100|DejaVu Sans:Book|buttons, weight 500
sans-serif:weight=200|DejaVu Sans:Bold|results and fields, weight 700
sans-serif:weight=205:slant=100|DejaVu Sans:Bold Oblique|headings, weight 800 italic
system-ui:weight=205:slant=100|DejaVu Sans:Bold Oblique|headings through the stack's first family
TABLE

# Nothing outside the run set's font packages is visible.
# One question to dpkg for all the files: its owners of each, "package[, package]: path".
mapfile -t font_packages < <("$(dirname "$0")/run_set_font_packages.sh")
mapfile -t files < <(fc-list -f '%{file}\n' | sort -u)
declare -A owners
if [ ${#files[@]} -gt 0 ]; then
  mapfile -t real_files < <(readlink -f "${files[@]}")
  while IFS= read -r line; do
    case $line in "diversion by "*) continue ;; esac
    owners[${line#*: }]+="${line%%: *}, "
  done < <(dpkg-query -S "${real_files[@]}" 2>/dev/null || true)
fi
for i in "${!files[@]}"; do
  tr ', ' '\n\n' <<<"${owners[${real_files[$i]}]:-}" | grep -qxF -f <(printf '%s\n' "${font_packages[@]}") || {
    echo "FAIL: ${files[$i]} is visible but not from the run set (${font_packages[*]})" >&2
    failed=1
  }
done
exit "$failed"
