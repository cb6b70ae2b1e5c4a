#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need (only the missing ones).
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-image-formats-plugins qt6-translations-l10n libsqlite3-dev zlib1g-dev
          libgsf-1-dev libminizip-dev libxlsxwriter-dev libsodium-dev libssl-dev libgtest-dev libgmock-dev libbenchmark-dev
          fonts-wqy-zenhei xlsx2csv pigz poppler-utils xvfb xauth)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
