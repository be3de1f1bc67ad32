#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail

# fonts-dejavu-core: DejaVu Sans Mono, the editor's fixed-width font (the first
# of the families it looks for).
# libzip and libxml2 write the Office packages; LibreOffice (headless) opens them in the tests.
# libxslt applies the documentation site's stylesheets; zlib packs its headless pictures.
# fonts-liberation: Arial's metrics, so that LibreOffice sets the exports' Arial
# text as wide as Office does.
# time (/usr/bin/time) reads each benchmark's peak memory; python3 makes
# scripts/bench.sh's table.
# graphviz: dot, the yardstick of the class-diagram layout's benchmark.
# help2man writes the manual pages from --help; lintian checks the Debian package
# (scripts/check_install.sh); xdg-utils opens written files and help pages.
packages=(build-essential cmake ninja-build ccache pkg-config libgtest-dev libbenchmark-dev
          qt6-base-dev qt6-svg-dev libqscintilla2-qt6-dev fonts-dejavu-core xvfb xauth poppler-utils
          libzip-dev default-jdk-headless libxml2-dev libxslt1-dev zlib1g-dev unrtf libreoffice-core libreoffice-draw
          libreoffice-impress libreoffice-calc libreoffice-writer fonts-liberation time python3
          graphviz
          help2man lintian xdg-utils)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# A fresh machine has no package lists yet; refresh them before the first install.
if ! $sudo apt-get install -y --no-install-recommends "${missing[@]}"; then
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
