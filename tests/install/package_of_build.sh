# Sourced by the package tests: builds the Debian package of BUILD into its own folder under
# $tmp (so that the tests and `make package` do not meet) and sets $deb to it.
package_of_build() {
  local build="$1"
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/deb" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; exit 1; }
  deb=$(ls "$tmp"/deb/*.deb 2>/dev/null | head -n1)
  [ -n "$deb" ] || { cat "$tmp/cpack.log"; echo "FAIL: no .deb written"; exit 1; }
}
