# The drive map as the program reads it, for the tools' shell scripts (sourced).

# Prints the host folder that the section [drives] of the drive map file $2
# gives drive letter $1 ("C" or "C:" as key, its last entry winning, a
# relative folder taken from the file's own folder); prints nothing when the
# file is missing, maps no such letter, or unmaps it with an empty value.
mapped_drive() {
  [ -f "$2" ] || return 0
  _folder=$(awk -F= -v letter="$1" '
    /^[ \t]*\[/ { s = tolower($0); gsub(/[ \t\r]/, "", s); insec = (s == "[drives]"); next }
    insec { k = $1; gsub(/[ \t\r]/, "", k); sub(/:$/, "", k);
            if (tolower(k) == tolower(letter)) { v = substr($0, index($0, "=") + 1); gsub(/^[ \t]+|[ \t\r]+$/, "", v); print v } }
  ' "$2" | tail -n 1)
  case "$_folder" in
    "") ;;
    /*) printf '%s\n' "$_folder" ;;
    *) printf '%s/%s\n' "$(cd "$(dirname "$2")" && pwd)" "$_folder" ;;
  esac
}

# Puts the file or folder $1, written whole, in place as $2 by one rename,
# after its bytes have reached the disk, and then flushes the folder that
# holds $2: a kill or a power cut at any moment leaves either what was there
# before or all of $1, never a part. An existing file $2 is replaced; a link
# $2 is replaced, not written through.
put_in_place() {
  find "$1" -exec sync -- {} +
  mv -T -- "$1" "$2"
  sync -- "$(dirname "$2")"
}
