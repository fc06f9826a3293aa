#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
#   deps.sh        what building and playing need
#   deps.sh test   also what the tests use: a browser for the economy report, Slurm for sweeps,
#                  a private session bus with GNOME Keyring for the secret-service tests, the
#                  desktop checkers and groff for the installed tree's test
#   deps.sh package  also dpkg-dev, which works out the .deb's dependencies
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config ccache
      libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
      libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev openssl libgif-dev libnotify-dev libsecret-1-dev
      libcpp-httplib-dev libimgui-dev libgtest-dev libgmock-dev libbenchmark-dev
      fonts-dejavu-core fonts-wqy-microhei clang libclang-rt-14-dev)
# npm fetches the economy report's plotting library (some Node.js packages bring their own npm).
command -v npm >/dev/null || pkgs+=(npm)
# The report's charts in a real browser; a one-node Slurm cluster for sweeps.
if [ "${1:-}" = test ]; then
  pkgs+=(chromium slurm-wlm munge dbus-daemon gnome-keyring desktop-file-utils appstream groff-base)
fi
if [ "${1:-}" = package ]; then pkgs+=(dpkg-dev); fi
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then SUDO=(); elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then SUDO=(sudo -n); else
  echo "error: these Debian packages are missing and I cannot install them without root: ${missing[*]}" >&2
  echo "       run: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
