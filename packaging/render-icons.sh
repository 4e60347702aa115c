#!/bin/sh
# Renders the program icon into the PNG sizes the package installs. Run it
# after changing resources/icons/ostrilo.svg and commit the result (needs
# rsvg-convert, Debian package librsvg2-bin).
set -e
cd "$(dirname "$0")/.."
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "packaging/icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" resources/icons/ostrilo.svg -o "packaging/icons/${size}x${size}/ostrilo.png"
done
