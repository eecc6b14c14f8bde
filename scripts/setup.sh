#!/usr/bin/env bash
# Installs every package the project needs (Debian 12, as root) and builds the application.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${VANTOREL_SKIP_APT:-0}" != 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq \
    g++ clang libclang-rt-14-dev cmake ninja-build pkg-config \
    qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev \
    libfftw3-dev libsqlite3-dev libgif-dev \
    libgtest-dev libgmock-dev libbenchmark-dev \
    xvfb xauth fonts-dejavu-core >/dev/null
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel
