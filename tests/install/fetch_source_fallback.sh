#!/usr/bin/env bash
# scripts/fetch-debian-source.sh against a stand-in apt (apt-get, apt-cache, dpkg-query on PATH)
# with the source entries it needs and a mirror that holds some of the versions it lists. The
# installed version fetched: no word. A listed version the mirror lacks: one line naming the
# version wanted and the one taken, and none of apt's messages on the terminal. No version at
# all: apt's messages shown, status 1.
# Usage: fetch_source_fallback.sh SOURCE_DIR
set -uo pipefail
root=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

mkdir "$tmp/bin"
cat >"$tmp/bin/dpkg-query" <<'FAKE'
#!/bin/sh
echo "$INSTALLED"
FAKE
# Stanza by stanza, as apt-cache writes them; a reader that stopped after the first line would
# make it die of SIGPIPE.
cat >"$tmp/bin/apt-cache" <<'FAKE'
#!/bin/sh
for v in $LISTED; do
  echo "Package: libpng1.6"
  sleep 0.1
  echo "Version: $v"
done
FAKE
# The source entries are there: writing them would be a fault, shown on the terminal.
cat >"$tmp/bin/tee" <<'FAKE'
#!/bin/sh
cat >/dev/null
echo "wrote $*" >&2
FAKE
# As apt-get source does when the mirror lacks the files, or lists no such version.
cat >"$tmp/bin/apt-get" <<'FAKE'
#!/bin/sh
[ "$1" = source ] || { echo "unexpected apt-get $*" >&2; exit 99; }
version=${3#*=}
for v in $ON_MIRROR; do
  if [ "$v" = "$version" ]; then
    echo "dpkg-source: info: extracting libpng1.6 in libpng1.6-1.6.39"
    mkdir libpng1.6-1.6.39 && exit 0
  fi
done
case " $LISTED " in
  *" $version "*)
    echo "E: Failed to fetch http://deb.debian.org/debian-security/pool/updates/main/libp/libpng1.6/libpng1.6_$version.dsc  404  Not Found" >&2
    echo "E: Failed to fetch some archives." >&2 ;;
  *) echo "E: Can not find version '$version' of package 'libpng1.6'" >&2 ;;
esac
exit 100
FAKE
chmod +x "$tmp/bin"/*

u4=1.6.39-2+deb12u4 u5=1.6.39-2+deb12u5 u6=1.6.39-2+deb12u6
# case | installed | listed | on the mirror | status | the terminal's lines (standard error), "|"-joined
cases=(
  "installed there|$u6|$u5 $u6|$u5 $u6|0|"
  "installed gone|$u6|$u5 $u6|$u5|0|libpng1.6 source $u6 is not on the mirror; using $u5 (apt's messages: DIR/libpng1.6.fetch.log)"
  "installed unlisted|$u4|$u5 $u6|$u5|0|libpng1.6 source $u4 is not on the mirror; using $u5 (apt's messages: DIR/libpng1.6.fetch.log)"
  "none installed||$u5 $u6|$u5 $u6|0|"
  "nothing fetched|$u6|$u5 $u6||1|*E: Failed to fetch*$u6.dsc*E: Failed to fetch*$u5.dsc*no source of libpng1.6 could be fetched"
)
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r name installed listed on_mirror want_status want_err <<<"$c"
  n=$((n + 1)); dir="$tmp/deps$n"
  PATH="$tmp/bin:$PATH" INSTALLED="$installed" LISTED="$listed" ON_MIRROR="$on_mirror" \
    bash "$root/scripts/fetch-debian-source.sh" libpng1.6 libpng-dev "$dir" >"$tmp/out" 2>"$tmp/err"
  status=$?
  [ "$status" = "$want_status" ] || fail "$name: status $status, not $want_status: $(cat "$tmp/err")"
  err=$(cat "$tmp/err")
  want_err=${want_err//DIR/$dir}
  if [ "$want_status" = 0 ]; then
    [ "$(cat "$tmp/out")" = "$dir/libpng1.6-1.6.39" ] || fail "$name: printed '$(cat "$tmp/out")', not the folder"
    [ "$err" = "$want_err" ] || fail "$name: the terminal shows '$err', not '$want_err'"
  else
    # shellcheck disable=SC2053  # a pattern on purpose
    [[ "$err" == $want_err ]] || fail "$name: the terminal shows '$err', not apt's messages and the failure"
  fi
done

[ "$failed" = 0 ] && echo "${#cases[@]} cases: the fallback in one line, apt's messages only when nothing could be fetched"
exit $failed
