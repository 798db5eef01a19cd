#!/usr/bin/env bash
# Installs, with apt-get, every Debian package the project needs that is not installed yet.
# Idempotent: quiet and fast when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  clang libclang-rt-dev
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

# A fresh machine often runs its own package manager at boot (unattended upgrades, a first apt
# update): wait for it to let go of its locks instead of failing at once.
lock_wait_seconds=300
lock_files=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)

# True while some process holds one of the package manager's locks. dpkg and apt take POSIX record
# locks, which the kernel lists in /proc/locks as "... <major>:<minor>:<inode> ...".
package_lock_held() {
  local file inodes=()
  for file in "${lock_files[@]}"; do
    [ -e "$file" ] && inodes+=("$(stat -c %i "$file")")
  done
  [ ${#inodes[@]} -eq 0 ] && return 1
  awk -v wanted="${inodes[*]}" '
    BEGIN { n = split(wanted, list, " "); for (i = 1; i <= n; ++i) locked[list[i]] = 1 }
    { for (f = 1; f <= NF; ++f) if ($f ~ /^[0-9a-f]+:[0-9a-f]+:[0-9]+$/) { split($f, id, ":"); if (id[3] in locked) found = 1 } }
    END { exit found ? 0 : 1 }' /proc/locks 2>/dev/null
}

wait_for_package_lock() {
  package_lock_held || return 0
  echo "Waiting up to $((lock_wait_seconds / 60)) minutes for another apt/dpkg run to finish..."
  local waited=0
  while package_lock_held && [ "$waited" -lt "$lock_wait_seconds" ]; do
    sleep 2
    waited=$((waited + 2))
  done
}

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
# apt itself also waits should another run take the lock in between.
apt_options=(-o "DPkg::Lock::Timeout=$lock_wait_seconds")
wait_for_package_lock
"${sudo_cmd[@]}" apt-get "${apt_options[@]}" update -qq
wait_for_package_lock
"${sudo_cmd[@]}" apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
