#!/usr/bin/env bash
# Builds the Debian package with CPack from the build folder into its own
# output folder, so every check starts from a fresh package.
#   build_package.sh CPACK BUILD_DIR OUTPUT_DIR PACKAGE_FILE_NAME
set -euo pipefail
cpack=$1 build_dir=$2 output_dir=$3 package_name=$4

rm -rf "$output_dir"
mkdir -p "$output_dir"
"$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$output_dir"

[ -f "$output_dir/$package_name" ] || {
  echo "FAIL: cpack did not write $package_name; it wrote:" >&2
  ls "$output_dir" >&2
  exit 1
}
echo "ok: built $package_name"
