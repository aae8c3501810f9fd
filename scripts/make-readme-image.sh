#!/usr/bin/env bash
# Renders the front page's picture: the sample drawing, converted and
# rendered by the program itself. Run from anywhere after a build; BUILD
# names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD:-build}"
if [ ! -x "$BUILD/vantorel" ]; then
    echo "No $BUILD/vantorel: build first (make build)." >&2
    exit 1
fi
mkdir -p docs/images
"$BUILD/vantorel" render examples/sample.dxf docs/images/sample.png --width 800 --height 500 --force
