# shellcheck shell=bash disable=SC2034
# Shared by the package checks: what the Debian package must hold, and a way
# to stop with a clear message. Sourced, not run.

app_id=com.velmora.timestamp

# Every file of the package (directories are checked separately: exactly the
# parents of these), with its mode.
declare -A package_files=(
  [usr/bin/horalia]=-rwxr-xr-x
  [usr/share/applications/$app_id.desktop]=-rw-r--r--
  [usr/share/metainfo/$app_id.metainfo.xml]=-rw-r--r--
  [usr/share/icons/hicolor/32x32/apps/$app_id.png]=-rw-r--r--
  [usr/share/icons/hicolor/128x128/apps/$app_id.png]=-rw-r--r--
  [usr/share/icons/hicolor/256x256/apps/$app_id.png]=-rw-r--r--
  [usr/share/doc/horalia/copyright]=-rw-r--r--
  [usr/share/doc/horalia/changelog.gz]=-rw-r--r--
)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# expect_equal WHAT ACTUAL EXPECTED
expect_equal() {
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
  echo "ok: $1"
}
