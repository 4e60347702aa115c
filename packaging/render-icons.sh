#!/bin/sh
# Renders the program icon into the PNG sizes the package installs, and the
# toolbar's drawings into the pictures the program shows. Run it after
# changing a drawing in resources/icons and commit the result (needs
# rsvg-convert, Debian package librsvg2-bin, and a build of render-pictures).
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
# The pictures the program starts with, as ready pixels: the toolbar's,
# drawn from resources/icons/tlb_*.svg by the toolkit's own SVG engine so
# that they look as the drawings did in the toolbar, and the small program
# icons from the PNGs above (needs the build's render-pictures; tst_pictures
# fails while they are older than their drawings).
renderer=${OSTRILO_RENDER_PICTURES:-build/default/tools/render-pictures/render-pictures}
QT_QPA_PLATFORM=offscreen "$renderer" resources/icons packaging/icons
