#!/bin/sh
# A second demonstration machine on this host, to see a medium travel: a
# program folder of its own, FOLDER/bin beside FOLDER/data, whose drive C: is
# FOLDER/c and whose drive A: is the first machine's. Each run copies the
# program from the build folder again (a rebuild reaches the second machine
# too), lays the machine's data folder out when it has none
# (tools/prepare-data.sh, which keeps an existing one), and starts it.
#
# The folder's own start-up file inifile.ini (whether its first launch is
# still pending) and drive map drives.ini are never copied over: the drive map
# is written once, naming drives C: and A:, so that the program started from
# the folder in any way installs and uses that machine's data folder, never
# the first machine's.
#
# The folder is the user's own, beside the first machine's drives C: and A:
# by default: a folder that another user owns or could write to (or its bin,
# data or c) is refused before anything is made or copied, since the program
# is copied into it and started from it; so is a link to nothing. A drive C:
# that the machine's drive map puts elsewhere (a folder moved after its first
# run) is used only where it exists and is the user's own, as is the folder
# that holds it. What the script makes is not writable by others, whatever
# the umask; the program started keeps the operator's.
#
#   sh tools/second-machine.sh [BUILD [FOLDER]]
#   (the checkout's build, ${XDG_DATA_HOME:-$HOME/.local/share}/Rosterra/second)
set -e
UMASK=$(umask)
umask "$(printf '%o' $((0$UMASK | 022)))"
SRC=$(cd "$(dirname "$0")/.." && pwd)
# The checkout's own build folder unless another is named, wherever the
# script is called from.
BUILD=${1:-$SRC/build}
FOLDER=${2:-${XDG_DATA_HOME:-$HOME/.local/share}/Rosterra/second}
. "$SRC/tools/drive-map.sh"

if [ ! -x "$BUILD/bin/Rosterra" ]; then
  echo "error: no program in $BUILD/bin (build it first)" >&2
  exit 1
fi
BUILD=$(cd "$BUILD" && pwd)

# Ends the script when the folder $1 (its links resolved), where it exists, is
# owned by another user or can be written by others or by a group other than
# the user's own, or when it is a link to nothing (no folder can be made at
# its name).
own_folder() {
  if [ -L "$1" ] && [ ! -e "$1" ]; then
    echo "error: the second machine's folder $1 is a link to $(readlink -- "$1"), which is not there" \
      "(another folder with SECOND=/path)" >&2
    exit 1
  fi
  [ -e "$1" ] || return 0
  _real=$(readlink -f -- "$1")
  set -- "$_real" $(stat -c '%u %g %a' -- "$_real")
  _why= _fix=
  if [ "$2" != "$(id -u)" ]; then
    _why="another user owns it"
  elif [ $((0$4 & 02)) != 0 ]; then
    _why="every user can write to it" _fix="chmod go-w $1, or "
  elif [ $((0$4 & 020)) != 0 ] && [ "$3" != "$(id -g)" ]; then
    _why="the group $(stat -c %G -- "$1") can write to it" _fix="chmod go-w $1, or "
  fi
  if [ -n "$_why" ]; then
    echo "error: the second machine's folder $1 is not the user's own: $_why" \
      "(${_fix}another folder with SECOND=/path)" >&2
    exit 1
  fi
}
own_folders() {
  for _f in "$FOLDER" "$FOLDER/bin" "$FOLDER/data" "$FOLDER/c"; do
    own_folder "$_f"
  done
}
own_folders

# The machine's own drive map, where an earlier run wrote it: anything but a
# file there is left as it is, and the machine is not started, since its
# program would then take the first machine's drive C:. A drive C: that the
# map puts outside the folder is taken only where it exists and is the
# user's own, as is the folder that holds it; nothing makes it afresh.
DRIVES="$FOLDER/bin/drives.ini"
if [ -e "$DRIVES" ] || [ -L "$DRIVES" ]; then
  if [ ! -f "$DRIVES" ]; then
    echo "error: the second machine's drive map $DRIVES is not a file; it is left as it is, and nothing is" \
      "laid out or started (put its [drives] C= and A= lines there, or remove it)" >&2
    exit 1
  fi
  # Its links and its ".." resolved: a C= that leads out through the folder
  # is outside it.
  OWN_C=$(mapped_drive C "$DRIVES")
  [ -z "$OWN_C" ] || OWN_C=$(readlink -m -- "$OWN_C")
  case "$OWN_C" in
    "" | "$(readlink -f -- "$FOLDER")"/*) ;;
    *)
      if [ ! -d "$OWN_C" ]; then
        echo "error: the second machine's drive C: $OWN_C, which C= in $DRIVES names, does not exist:" \
          "nothing is laid out (move its folder back, or mend that C= line)" >&2
        exit 1
      fi
      OWN_C=$(cd "$OWN_C" && pwd)
      own_folder "$(dirname "$OWN_C")"
      own_folder "$OWN_C"
      echo "The second machine's drive C: is $OWN_C, outside $FOLDER, as C= in $DRIVES names it"
      ;;
  esac
fi

mkdir -p "$FOLDER/bin" "$FOLDER/data" "$FOLDER/c"
own_folders
FOLDER=$(cd "$FOLDER" && pwd)
BIN="$FOLDER/bin"
if [ "$BUILD" = "$FOLDER" ]; then
  echo "error: the second machine's folder $FOLDER is the build folder" >&2
  exit 1
fi

# The first machine's drive A:, the disk the two share, as its program maps
# it: the environment, its drive map, or the folder beside its drive C: that
# tools/prepare-data.sh maps.
FIRST_DRIVES=${ROSTERRA_DRIVES:-$BUILD/bin/drives.ini}
FIRST_C=${ROSTERRA_DRIVE_C:-$(mapped_drive C "$FIRST_DRIVES")}
FIRST_C=${FIRST_C:-${XDG_DATA_HOME:-$HOME/.local/share}/Rosterra/c}
MEDIUM=${ROSTERRA_DRIVE_A:-$(mapped_drive A "$FIRST_DRIVES")}
MEDIUM=${MEDIUM:-$(dirname "$FIRST_C")/a}
# From here on the second machine's own drive map alone says where its
# drives are.
unset ROSTERRA_DRIVES ROSTERRA_DRIVE_C ROSTERRA_DRIVE_A

# The program: every file of the build's program folder but the first
# machine's start-up file and drive map, each copied aside and put in place,
# so that a copy cut short or a program still running keeps the file whole.
(cd "$BUILD/bin" && find . -type d) | while IFS= read -r dir; do
  mkdir -p "$BIN/$dir"
done
(cd "$BUILD/bin" && find . ! -type d) | while IFS= read -r file; do
  case $(printf '%s' "$file" | tr '[:upper:]' '[:lower:]') in
    ./inifile.ini | ./drives.ini | ./inifile.ini.new | ./drives.ini.new) continue ;;
  esac
  cp -P "$BUILD/bin/$file" "$BIN/$file.new"
  mv -f -T "$BIN/$file.new" "$BIN/$file"
done
# The built data that the layout takes.
cp -R "$BUILD/data/." "$FOLDER/data/"
echo "The program of $BUILD/bin is copied into $BIN"

# The machine's own drive map: written once; one that maps no drive C: (as an
# earlier copy of the first machine's left it) gets that machine's drive C:
# as its last [drives] entry, and keeps the rest.
DRIVES="$BIN/drives.ini"
if [ ! -e "$DRIVES" ] && [ ! -L "$DRIVES" ]; then
  mkdir -p "$MEDIUM"
  printf '[drives]\r\nC=%s\r\nA=%s\r\n' "$FOLDER/c" "$MEDIUM" > "$DRIVES.new"
  put_in_place "$DRIVES.new" "$DRIVES"
elif [ -f "$DRIVES" ] && [ -z "$(mapped_drive C "$DRIVES")" ]; then
  awk -v entry="C=$FOLDER/c" '
    /^[ \t]*\[/ { if (insec && !done) { printf "%s\r\n", entry; done = 1 }
                  s = tolower($0); gsub(/[ \t\r]/, "", s); insec = (s == "[drives]") }
    { print }
    END { if (!done) { if (!insec) printf "[drives]\r\n"; printf "%s\r\n", entry } }
  ' "$DRIVES" > "$DRIVES.new"
  put_in_place "$DRIVES.new" "$DRIVES"
fi
echo "Drive C: of the second machine is $(mapped_drive C "$DRIVES"), its drive A: $(mapped_drive A "$DRIVES")"

sh "$SRC/tools/prepare-data.sh" "$FOLDER"
umask "$UMASK"
exec "$BIN/Rosterra"
