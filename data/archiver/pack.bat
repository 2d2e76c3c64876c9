#!/bin/sh
# Packs every file of the archive folder (the only argument, a host path) into
# send.arj in that folder, names without folders; hidden files stay out, as
# everywhere in the program. An empty folder gives no archive. Exit status:
# 0 done, 90 the archiver arj is missing, 91 the folder cannot be entered,
# others the archiver's own.
command -v arj >/dev/null 2>&1 || exit 90
cd "$1" 2>/dev/null || exit 91
rm -f send.arj
set --
for f in *; do
  [ -f "$f" ] && [ "$f" != send.arj ] && set -- "$@" "./$f"
done
[ $# -eq 0 ] && exit 0
exec arj a -y -e -i send.arj "$@" >/dev/null
