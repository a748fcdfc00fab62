#!/usr/bin/env bash
# Builds the Debian package of Album: a Release build with the prefix /usr and the
# distribution's build flags (hardening included), then CPack.
#   scripts/package.sh [build folder]      (default: build-package)
# The .deb is left in the build folder; lintian checks it when it is installed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build-package"}
"$top/scripts/packages.sh" $(cat "$top/scripts/build-packages.txt") dpkg-dev
# The flags dpkg-buildpackage would give: fortified functions, stack protector, read-only
# relocations bound at start, position-independent program, debugging information (kept in
# the build folder's programs, stripped from the package's). CMake reads them from the environment at the first configure, so
# a build folder configured without them is configured again.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
for flag in CFLAGS CXXFLAGS CPPFLAGS LDFLAGS; do
    export "$flag=$(dpkg-buildflags --get "$flag")"
done
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
rm -f "$build/CMakeCache.txt"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DALBUM_SANITIZE=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" --parallel "$("$top/scripts/jobs.sh")" --target Album Ramivue ramivue-regsvr
rm -f "$build"/album_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls -t "$build"/album_*.deb | head -n 1)
echo "$deb"
if command -v lintian >/dev/null; then
    lintian -I --pedantic --no-tag-display-limit "$deb" || true
fi
