#!/usr/bin/env bash
# Builds the Debian package of Album: a Release build with the prefix /usr, then CPack.
#   scripts/package.sh [build folder]      (default: build-package)
# The .deb is left in the build folder; lintian checks it when it is installed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build-package"}
"$top/scripts/packages.sh" $(cat "$top/scripts/build-packages.txt") dpkg-dev
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DALBUM_SANITIZE=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" --target Album Ramivue ramivue-regsvr
(cd "$build" && cpack -G DEB)
deb=$(ls -t "$build"/album_*.deb | head -n 1)
echo "$deb"
if command -v lintian >/dev/null; then
    lintian --no-tag-display-limit "$deb" || true
fi
