#!/bin/sh
# Configures the release build tree ./build with Ninja (and ccache when present).
set -eu
cd "$(dirname "$0")/.."
"$(dirname "$0")/setup-debian.sh"
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
