#!/usr/bin/env bash
# Redraws the application icon's PNG sizes from its two SVG drawings (packaging/icons/).
# The small sizes come from the drawing made on a 16-pixel grid, the larger ones from the full one.
# Needs rsvg-convert (Debian package librsvg2-bin). The PNGs are committed; run this after an edit.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }
for size in 16 24 32 48 64 128 256; do
  source=tekamora.svg
  [ "$size" -le 32 ] && source=tekamora-small.svg
  rsvg-convert --width "$size" --height "$size" "$source" --output "tekamora-$size.png"
done
echo "icons written to packaging/icons/"
