#!/usr/bin/env bash
# Installs, with apt-get, every Debian package the project needs that is not installed yet.
# Idempotent: quiet and fast when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  zlib1g-dev libexpat1-dev
  libsdl2-dev libsdl2-image-dev
  libsndfile1-dev libopenmpt-dev
  libcurl4-openssl-dev
  libfltk1.3-dev
  libfreetype-dev fonts-dejavu-core
  googletest libgtest-dev libgmock-dev
  xvfb xauth
  libbenchmark-dev
  ca-certificates
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
