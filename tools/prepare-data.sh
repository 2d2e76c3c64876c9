#!/bin/sh
# Lays the installation data out on drive C: the way an installer would: the
# data root c:\Pelvorn\ with the install folder, the main settings file, the
# three campaign folders with their clean templates and the demonstration's
# entered data, the out and documents folders; and inifile.ini beside the
# program. The first launch of the program then installs the campaigns from
# the install folder.
#
# An existing data root is kept as it is, so the operator's data survive the
# next run; remove the folder to start afresh. A new one is laid out aside and
# put in place whole, after the start-up file that makes its first launch
# install it: a run cut short at any moment leaves no data root, and the next
# run lays it out again, or a whole one whose first launch is pending. The
# data root holds the mark install.pending until its first launch installed
# it whole (the program removes it), so that a program folder laid out later
# over it (another build folder or clone) installs it too.
#
# One layout of a drive C: at a time: a run started while another lays the
# same drive C: out waits for it to end, then finds the whole data root and
# keeps it. The lock is on the drive C: folder itself, never on the data root
# the running program holds, and it ends with this script, before any program
# is started.
set -e
# What the script makes is not writable by others, whatever the umask.
umask "$(printf '%o' $((0$(umask) | 022)))"
SRC=$(cd "$(dirname "$0")/.." && pwd)
# The checkout's own build folder unless another is named, wherever the
# script is called from.
BUILD=${1:-$SRC/build}
BIN="$BUILD/bin"
. "$SRC/tools/drive-map.sh"

# Whether any of the names given exists: a pattern that matched no file.
any() {
  for f in "$@"; do
    [ -e "$f" ] && return 0
  done
  return 1
}

# The tables a layout copies from the build folder. A folder without them
# (not built yet, or no build folder at all) is refused before anything is
# written, so that no data root is laid out without its tables.
missing=
for need in templates reference clean demo/base1 demo/base2 demo/base3; do
  any "$BUILD/data/$need"/*.dbf || missing="$missing $BUILD/data/$need/*.dbf"
done
if [ -n "$missing" ]; then
  echo "error: the build folder $BUILD lacks the tables a layout needs:$missing" \
    "(build them first, or name the build folder: sh tools/prepare-data.sh BUILD); nothing is laid out" >&2
  exit 1
fi

# Drive C: as the program maps it: the default folder, then the drive map file
# beside the program, then the environment.
DATA=${XDG_DATA_HOME:-$HOME/.local/share}/Rosterra/c
DRIVES=${ROSTERRA_DRIVES:-$BIN/drives.ini}
mapped=$(mapped_drive C "$DRIVES")
DATA=${ROSTERRA_DRIVE_C:-${mapped:-$DATA}}
mkdir -p "$DATA"
echo "Drive C: is $DATA"

# Two runs at once would share the folder laid out aside, and the one that
# renamed it into place could leave a part of a data root that every later
# run keeps. Where the file system takes no lock, nothing is laid out.
exec 9< "$DATA"
locked=0
flock -n -E 100 9 || locked=$?
if [ "$locked" = 100 ]; then
  echo "Drive C: $DATA is being laid out by another run; waiting for it to end"
  locked=0
  flock 9 || locked=$?
fi
if [ "$locked" != 0 ]; then
  echo "error: drive C: $DATA cannot be locked (a file system without locks?), and two layouts at once" \
    "could leave a part of a data folder: nothing is laid out" >&2
  exit 1
fi

ROOT="$DATA/Pelvorn"
TEMPLATES="$BUILD/data/templates"
REFERENCE="$BUILD/data/reference"
FILLED="$BUILD/data/clean"

# Writes a 16x16 picture (24-bit BMP) of a filled disc of the colour given as
# blue, green and red bytes on a white field.
bmp() {
  out=$1
  px=$(printf '\\%03o\\%03o\\%03o' "$2" "$3" "$4")
  {
    printf 'BM\066\003\000\000\000\000\000\000\066\000\000\000'
    printf '\050\000\000\000\020\000\000\000\020\000\000\000\001\000\030\000'
    printf '\000\000\000\000\000\003\000\000\023\013\000\000\023\013\000\000'
    printf '\000\000\000\000\000\000\000\000'
    y=0
    while [ $y -lt 16 ]; do
      x=0
      while [ $x -lt 16 ]; do
        dx=$((2 * x - 15)) dy=$((2 * y - 15))
        if [ $((dx * dx + dy * dy)) -le 196 ]; then
          printf "$px"
        else
          printf '\377\377\377'
        fi
        x=$((x + 1))
      done
      y=$((y + 1))
    done
  } > "$out"
}

# The start-up file beside the program, written aside and put in place:
# with the first launch pending (1) or done (0).
startup() {
  mkdir -p "$BIN"
  if [ "$1" = 1 ]; then
    cp -L "$SRC/data/inifile.ini" "$BIN/inifile.ini.new"
  else
    sed 's/^firstlaunch=.*/firstlaunch=0\r/' "$SRC/data/inifile.ini" > "$BIN/inifile.ini.new"
  fi
  put_in_place "$BIN/inifile.ini.new" "$BIN/inifile.ini"
}

# The demonstration's removable disk: drive A: is a folder beside drive C:,
# unless a drive map file or the environment says otherwise.
# The map is written only where nothing stands: a device, a FIFO, a folder or
# a link to nothing named there is no map to replace.
if [ -n "${ROSTERRA_DRIVE_A:-}" ] || [ -f "$DRIVES" ]; then
  :
elif [ -e "$DRIVES" ] || [ -L "$DRIVES" ]; then
  echo "warning: the drive map $DRIVES is not a file; it is left as it is, and drive A: is as the program maps it" >&2
else
  MEDIUM=$(cd "$DATA/.." && pwd)/a
  mkdir -p "$MEDIUM" "$(dirname "$DRIVES")"
  printf '[drives]\r\nA=%s\r\n' "$MEDIUM" > "$DRIVES.new"
  put_in_place "$DRIVES.new" "$DRIVES"
  echo "Drive A: (the removable disk) is $MEDIUM"
fi

# Whether the start-up file $1 has firstlaunch=1 in its [settings].
first_launch_set() {
  tr -d '\r' < "$1" | awk '
    /^[ \t]*\[/ { s = tolower($0); gsub(/[ \t]/, "", s); insec = (s == "[settings]"); next }
    insec { k = $0; sub(/=.*/, "", k); gsub(/[ \t]/, "", k); v = substr($0, index($0, "=") + 1); gsub(/[ \t]/, "", v)
            if (tolower(k) == "firstlaunch") found = (v == "1") }
    END { exit !found }'
}

if [ -e "$ROOT" ] || [ -L "$ROOT" ]; then
  echo "The data folder $ROOT is already laid out; it is kept."
  # An existing data root is used as it is. Its installation is still to
  # come while it holds the mark, or when it has no c:\Pelvorn\inifile.ini,
  # which only an installation writes (a root laid out before the mark and
  # never installed).
  pending=0
  if [ -e "$ROOT/install.pending" ] || [ -L "$ROOT/install.pending" ] ||
    [ -z "$(find "$ROOT/" -maxdepth 1 -iname inifile.ini 2>/dev/null)" ]; then
    pending=1
  fi
  if [ ! -e "$BIN/inifile.ini" ]; then
    startup $pending
  elif [ $pending = 0 ] && first_launch_set "$BIN/inifile.ini"; then
    echo "warning: $ROOT is installed already, but $BIN/inifile.ini says firstlaunch=1: this program's start" \
      "will install the demonstration settings again over it (firstlaunch=0 there keeps them)" >&2
  fi
  exit 0
fi

echo "Laying out $ROOT"
# Laid out aside; what a run cut short left there is thrown away.
NEW="$DATA/.Pelvorn.new"
rm -rf "$NEW"
set -- "$NEW/install" "$NEW/out" "$NEW/docs"
for n in 1 2 3; do
  for d in clean actual trash sort list log backup arc; do
    set -- "$@" "$NEW/base$n/$d"
  done
done
mkdir -p "$@"

# The install folder: configuration, reference texts and reference tables.
cp "$SRC"/data/install/* "$NEW/install/"
cp "$REFERENCE"/*.dbf "$NEW/install/"

# The campaigns' clean templates; a few templates come with rows.
# The subjects table is installed into the list folders from the install folder.
[ -f "$TEMPLATES/sbase.dbf" ] && cp "$TEMPLATES/sbase.dbf" "$NEW/install/"
for n in 1 2 3; do
  cp "$TEMPLATES"/*.dbf "$NEW/base$n/clean/"
  if any "$TEMPLATES"/*.dbt; then
    cp "$TEMPLATES"/*.dbt "$NEW/base$n/clean/"
  fi
  cp "$FILLED"/*.dbf "$NEW/base$n/clean/"
done

# The demonstration's entered data: each campaign's working tables (with
# their memo files) and the person indexes of its lists.
DEMO="$BUILD/data/demo"
for n in 1 2 3; do
  cp "$DEMO/base$n"/*.dbf "$NEW/base$n/actual/"
  if any "$DEMO/base$n"/*.dbt; then
    cp "$DEMO/base$n"/*.dbt "$NEW/base$n/actual/"
  fi
  if any "$SRC/data/demo/base$n"/*.ini; then
    cp "$SRC/data/demo/base$n"/*.ini "$NEW/base$n/actual/"
  fi
done

cp -L "$SRC/data/Main.ini" "$NEW/Main.ini"
if [ -d "$SRC/data/docs" ]; then
  cp -R "$SRC"/data/docs/. "$NEW/docs/"
fi
# The address classifier marks chosen and cleared levels with these pictures.
bmp "$NEW/good.bmp" 0 160 0
bmp "$NEW/bad.bmp" 0 0 200
# Removed by the first launch that installs the data root whole.
: > "$NEW/install.pending"

# The new data root is installed at its first launch: the start-up file says
# so before the data root is there, so that no start finds the one without
# the other.
startup 1
put_in_place "$NEW" "$ROOT"
