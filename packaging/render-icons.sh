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
# The Windows program icon holds the sizes Explorer asks for (needs
# ImageMagick's convert).
convert packaging/icons/16x16/ostrilo.png packaging/icons/24x24/ostrilo.png packaging/icons/32x32/ostrilo.png \
  packaging/icons/48x48/ostrilo.png packaging/icons/64x64/ostrilo.png packaging/icons/128x128/ostrilo.png \
  packaging/icons/256x256/ostrilo.png resources/windows/ostrilo.ico
