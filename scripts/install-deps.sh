#!/usr/bin/env bash
# Installs every Debian and npm package the build, the app and the tests need.
# Idempotent and quiet when everything is already present.
# With --packaging it also installs what only `make package` and
# `make package-test` need (so `make test` does not pull them in).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

debs=(
  build-essential cmake pkg-config ccache
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libssl-dev libsodium-dev libargon2-dev argon2
  nlohmann-json3-dev libicu-dev libcpp-httplib-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  libsecret-1-dev gnome-keyring dbus dbus-x11
  libqrencode-dev
  libtesseract-dev libleptonica-dev tesseract-ocr-eng
  xdg-utils xvfb xauth
  chromium minisign
  poppler-utils zbar-tools
  fonts-noto-color-emoji
)
if [ "${1:-}" = "--packaging" ]; then
  debs+=(dpkg-dev lintian appstream desktop-file-utils shared-mime-info librsvg2-bin debootstrap)
fi

missing=()
for p in "${debs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing Debian packages: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# SQLCipher 4 amalgamation, pinned and checksum-verified.
"$here/scripts/fetch-sqlcipher.sh"

# Interface packages.
if [ -f "$here/web/package.json" ]; then
  if [ ! -d "$here/web/node_modules" ] || [ "$here/web/package-lock.json" -nt "$here/web/node_modules/.package-lock.json" ]; then
    (cd "$here/web" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
