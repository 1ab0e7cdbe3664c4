#!/usr/bin/env bash
# Prints the font packages that installing the set-up's run set puts on the system: those it names
# and the font packages they depend on (Debian 13's fonts-dejavu-core holds no DejaVu Sans Mono of
# its own, fonts-dejavu-mono does). One a line.
set -euo pipefail
cd "$(dirname "$0")/../.."

mapfile -t packages < <(./scripts/setup --list run | grep '^fonts-')
for ((i = 0; i < ${#packages[@]}; i++)); do
  depends=$(dpkg-query -W -f='${Depends}' "${packages[$i]}" 2>/dev/null) || continue
  while read -r dependency; do
    [ -n "$dependency" ] || continue
    case " ${packages[*]} " in *" $dependency "*) ;; *) packages+=("$dependency") ;; esac
  done < <(tr ',' '\n' <<<"$depends" | sed -E 's/\|.*//; s/\(.*//; s/:.*//; s/[[:space:]]//g' |
    grep '^fonts-' || true)
done
printf '%s\n' "${packages[@]}"
