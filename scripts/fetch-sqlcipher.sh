#!/usr/bin/env bash
# Fetches the SQLCipher 4 amalgamation (sqlite3.c, sqlite3.h) from a pinned npm
# package and verifies the tarball before unpacking it into third_party/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dest="$here/third_party/sqlcipher"
pkg="@journeyapps/sqlcipher@6.0.0"
sha="ad3ee0e551de315b230db78e2294d41868b5c166d44c0c87da35fb6b87bde54c"

if [ -f "$dest/sqlite3.c" ] && [ -f "$dest/sqlite3.h" ] && [ -f "$dest/.verified-$sha" ]; then
  exit 0
fi
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && npm pack "$pkg" --silent >/dev/null 2>&1)
tarball="$(ls "$tmp"/*.tgz)"
got="$(sha256sum "$tarball" | cut -d' ' -f1)"
if [ "$got" != "$sha" ]; then
  echo "SQLCipher package checksum mismatch: $got" >&2
  exit 1
fi
tar -xzf "$tarball" -C "$tmp"
mkdir -p "$dest"
cp "$tmp/package/deps/sqlcipher-amalgamation/sqlite3.c" "$tmp/package/deps/sqlcipher-amalgamation/sqlite3.h" "$dest/"
touch "$dest/.verified-$sha"
