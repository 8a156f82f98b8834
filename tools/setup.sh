#!/usr/bin/env bash
# Shared by ./play and ./test: install what is missing, then configure and build.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ca-certificates python3 python3-pil
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libfontconfig-dev libfreetype-dev fonts-wqy-microhei fonts-dejavu-core fonts-urw-base35 xvfb
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  libavfilter-dev libavdevice-dev ffmpeg
  libcurl4-openssl-dev libjsoncpp-dev rapidjson-dev libcjson-dev
  libminizip-dev zlib1g-dev libpng-dev libbox2d-dev
  libopencv-objdetect-dev libopencv-imgproc-dev libopencv-imgcodecs-dev opencv-data
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev time
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

configure_and_build() {
  local build_dir="$1"; shift
  local gen="Ninja"
  command -v ninja >/dev/null || gen="Unix Makefiles"
  cmake -S . -B "$build_dir" -G "$gen" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$build_dir" -j"$(nproc)"
}
