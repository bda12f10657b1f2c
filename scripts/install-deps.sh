#!/usr/bin/env bash
# Installs, only when missing, what the build and tests need on a fresh Debian 12 machine.
# Idempotent and quiet when everything is present. Run as root (or through sudo).
set -euo pipefail

packages=(g++ cmake ninja-build make qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core)
# The real-window smoke test: a virtual display, a window manager, keys and clicks, screenshots.
packages+=(xvfb openbox xdotool wmctrl xclip imagemagick)
[ "${TEKAMORA_EXTRA_PACKAGES:-}" ] && read -r -a extra <<<"$TEKAMORA_EXTRA_PACKAGES" && packages+=("${extra[@]}")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
