#!/bin/sh
# Lays the installation data out on drive C: the way an installer would.
# The data folder is kept between runs; remove it to start afresh.
set -e
BUILD=${1:-build}
DATA=${ROSTERRA_DRIVE_C:-${XDG_DATA_HOME:-$HOME/.local/share}/Rosterra/c}
mkdir -p "$DATA"
echo "Drive C: is $DATA"
