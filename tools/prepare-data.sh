#!/bin/sh
# Lays the installation data out on drive C: the way an installer would: the
# data root c:\Pelvorn\ with the install folder, the main settings file, the
# three campaign folders with their clean templates and the demonstration's
# entered data, the out and documents folders; and inifile.ini beside the
# program. The first launch of the program then installs the campaigns from
# the install folder.
#
# An existing data root is kept as it is, so the operator's data survive the
# next run; remove the folder to start afresh.
set -e
BUILD=${1:-build}
SRC=$(cd "$(dirname "$0")/.." && pwd)
BIN="$BUILD/bin"

# Drive C: as the program maps it: the default folder, then the drive map file
# beside the program, then the environment.
DATA=${XDG_DATA_HOME:-$HOME/.local/share}/Rosterra/c
DRIVES=${ROSTERRA_DRIVES:-$BIN/drives.ini}
if [ -f "$DRIVES" ]; then
  mapped=$(awk -F= '
    /^[ \t]*\[/ { s = tolower($0); gsub(/[ \t\r]/, "", s); insec = (s == "[drives]"); next }
    insec { k = $1; gsub(/[ \t\r]/, "", k);
            if (tolower(k) == "c") { v = substr($0, index($0, "=") + 1); gsub(/^[ \t]+|[ \t\r]+$/, "", v); print v } }
  ' "$DRIVES" | tail -n 1)
  case "$mapped" in
    "") ;;
    /*) DATA=$mapped ;;
    *) DATA=$(cd "$(dirname "$DRIVES")" && pwd)/$mapped ;;
  esac
fi
DATA=${ROSTERRA_DRIVE_C:-$DATA}
mkdir -p "$DATA"
echo "Drive C: is $DATA"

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

# The demonstration's removable disk: drive A: is a folder beside drive C:,
# unless a drive map file or the environment says otherwise.
if [ ! -f "$DRIVES" ] && [ -z "${ROSTERRA_DRIVE_A:-}" ]; then
  MEDIUM=$(cd "$DATA/.." && pwd)/a
  mkdir -p "$MEDIUM" "$(dirname "$DRIVES")"
  printf '[drives]\r\nA=%s\r\n' "$MEDIUM" > "$DRIVES"
  echo "Drive A: (the removable disk) is $MEDIUM"
fi

fresh=0
if [ -e "$ROOT/Main.ini" ]; then
  echo "The data folder $ROOT is already laid out; it is kept."
else
  fresh=1
  echo "Laying out $ROOT"
  mkdir -p "$ROOT/install" "$ROOT/out" "$ROOT/docs"
  for n in 1 2 3; do
    for d in clean actual trash sort list log backup arc; do
      mkdir -p "$ROOT/base$n/$d"
    done
  done

  # The install folder: configuration, reference texts and reference tables.
  cp "$SRC"/data/install/* "$ROOT/install/"
  if ls "$REFERENCE"/*.dbf >/dev/null 2>&1; then
    cp "$REFERENCE"/*.dbf "$ROOT/install/"
  else
    echo "warning: no reference tables in $REFERENCE (build them first)" >&2
  fi

  # The campaigns' clean templates; a few templates come with rows.
  if [ -d "$TEMPLATES" ] && ls "$TEMPLATES"/*.dbf >/dev/null 2>&1; then
    # The subjects table is installed into the list folders from the install folder.
    [ -f "$TEMPLATES/sbase.dbf" ] && cp "$TEMPLATES/sbase.dbf" "$ROOT/install/"
    for n in 1 2 3; do
      cp "$TEMPLATES"/*.dbf "$ROOT/base$n/clean/"
      if ls "$TEMPLATES"/*.dbt >/dev/null 2>&1; then
        cp "$TEMPLATES"/*.dbt "$ROOT/base$n/clean/"
      fi
      if ls "$FILLED"/*.dbf >/dev/null 2>&1; then
        cp "$FILLED"/*.dbf "$ROOT/base$n/clean/"
      fi
    done
  else
    echo "warning: no clean templates in $TEMPLATES (build them first)" >&2
  fi

  # The demonstration's entered data: each campaign's working tables (with
  # their memo files) and the person indexes of its lists.
  DEMO="$BUILD/data/demo"
  for n in 1 2 3; do
    if ls "$DEMO/base$n"/*.dbf >/dev/null 2>&1; then
      cp "$DEMO/base$n"/*.dbf "$ROOT/base$n/actual/"
      if ls "$DEMO/base$n"/*.dbt >/dev/null 2>&1; then
        cp "$DEMO/base$n"/*.dbt "$ROOT/base$n/actual/"
      fi
    else
      echo "warning: no demonstration tables in $DEMO/base$n (build them first)" >&2
    fi
    if ls "$SRC/data/demo/base$n"/*.ini >/dev/null 2>&1; then
      cp "$SRC/data/demo/base$n"/*.ini "$ROOT/base$n/actual/"
    fi
  done

  cp -L "$SRC/data/Main.ini" "$ROOT/Main.ini"
  if [ -d "$SRC/data/docs" ]; then
    cp -R "$SRC"/data/docs/. "$ROOT/docs/"
  fi
  # The address classifier marks chosen and cleared levels with these pictures.
  bmp "$ROOT/good.bmp" 0 160 0
  bmp "$ROOT/bad.bmp" 0 0 200
fi

# The start-up file beside the program. A new data root is installed at the
# first launch; an existing one is used as it is.
if [ ! -e "$BIN/inifile.ini" ] || [ $fresh = 1 ]; then
  mkdir -p "$BIN"
  if [ $fresh = 1 ]; then
    cp -L "$SRC/data/inifile.ini" "$BIN/inifile.ini"
  else
    sed 's/^firstlaunch=.*/firstlaunch=0\r/' "$SRC/data/inifile.ini" > "$BIN/inifile.ini"
  fi
fi
