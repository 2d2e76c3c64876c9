#!/bin/sh
# Unpacks send.arj of the archive folder (the only argument, a host path) into
# that folder, overwriting without questions; folders stored in the archive
# are ignored, so nothing lands outside the folder. No send.arj: nothing to
# unpack. Exit status: 0 done, 90 the archiver arj is missing, 91 the folder
# cannot be entered, others the archiver's own.
command -v arj >/dev/null 2>&1 || exit 90
cd "$1" 2>/dev/null || exit 91
[ -f send.arj ] || exit 0
exec arj e -y -i send.arj >/dev/null
