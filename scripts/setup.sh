#!/bin/sh
# Installs everything Kelvo needs to build, run and test on Debian 12.
set -eu
PACKAGES="
  build-essential g++ cmake ninja-build pkg-config
  zlib1g-dev libwxgtk3.2-dev libwxgtk-media3.2-dev libsdl2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libx11-dev
  python3 binutils
  rhash libdigest-md2-perl
  xorriso genisoimage
  cksfv ffmpeg mencoder
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-libav gstreamer1.0-gl gstreamer1.0-x
"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing:$missing"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
