#!/bin/sh
# Pictures of the program's windows as a person sees them: runs test programs
# under a virtual X display (Xvfb) with ROSTERRA_SCREENSHOTS set, so that each
# test that calls snapshot() writes its window as a PNG into the folder.
#
#   tools/screenshot/screenshot.sh OUTDIR TEST_PROGRAM [GTEST_FILTER]
#   tools/screenshot/screenshot.sh shots build/bin/test_platform_widgets 'Gallery.*'
set -e
if [ $# -lt 2 ]; then
  echo "usage: $0 OUTDIR TEST_PROGRAM [GTEST_FILTER]" >&2
  exit 2
fi
out=$1
program=$2
filter=${3:-*}
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: run tools/install-deps.sh" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
ROSTERRA_SCREENSHOTS="$out" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$program" --gtest_filter="$filter"
ls -1 "$out"/*.png 2>/dev/null || echo "No test in $program matching $filter took a picture." >&2
