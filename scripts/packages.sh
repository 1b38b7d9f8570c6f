# shellcheck shell=bash
# Sourced by the scripts: installs Debian packages that are missing.

# Packages needed to build Kestrabel and its tests, for the scripts that
# source this file.
# shellcheck disable=SC2034
BUILD_PACKAGES=(cmake g++ pkg-config freeglut3-dev libglu1-mesa-dev libx11-dev libxft-dev libxrandr-dev
    libxdamage-dev libxtst-dev libxxf86vm-dev libgtest-dev libbenchmark-dev fonts-dejavu-core)

# install_missing PACKAGE...: apt-get installs those not installed yet.
install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    echo "==> installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
