#!/usr/bin/env bash
# The static Qt for Windows the windows' tests need: taken from the cache, or built into it
# (scripts/build-windows-qt.sh) with JOBS jobs. A machine with fewer than 4 cores would spend
# well over half an hour on it, so there the windows' tests are skipped instead, saying why.
# Usage: qt_for_tests.sh ROOT
set -uo pipefail
script=$1/scripts/build-windows-qt.sh
folder=$(bash "$script" --folder)
if [ -f "$folder/vosk-qt-built" ]; then
  echo "Qt for Windows is cached in $folder"
  exit 0
fi
cores=$(nproc)
if [ "$cores" -lt 4 ]; then
  echo "SKIP: no Qt for Windows is cached in $folder and this machine has $cores cores, fewer than the 4" \
       "needed to build it in the tests' time: the tests of the windows for Windows are skipped" \
       "(make windows or scripts/build-windows-qt.sh builds it)"
  exit 77
fi
bash "$script" >/dev/null
