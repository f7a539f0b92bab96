#!/usr/bin/env bash
# Checks a built quillbrook .deb: lintian shows no errors, the metainfo and
# the desktop entry validate, the declared dependencies are all there, the
# program carries no path of the machine it was built on (source folder,
# build folder, home), no RPATH and no debug information.
# Usage: check-package.sh PACKAGE.deb SOURCE_DIR BUILD_DIR
set -euo pipefail
deb="$1" source_dir="$2" build_dir="$3"
[ -f "$deb" ] || { echo "no package at $deb" >&2; exit 1; }
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
fail=0
bad() { echo "package check: $*" >&2; fail=1; }

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 "$deb" || bad "lintian reports errors"

echo "== appstreamcli validate"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/app.quillbrook.Quillbrook.metainfo.xml" ||
  bad "the metainfo does not validate"

echo "== desktop-file-validate"
desktop-file-validate "$root/usr/share/applications/app.quillbrook.Quillbrook.desktop" ||
  bad "the desktop entry does not validate"

echo "== backup MIME type"
mime="$root/mime-check"
mkdir -p "$mime/packages"
cp "$root/usr/share/mime/packages/app.quillbrook.Quillbrook.xml" "$mime/packages/"
update-mime-database "$mime" >/dev/null 2>&1 || bad "the MIME type file does not load"
for glob in '*.quillbrook' '*.corvane'; do
  grep -qF "application/x-quillbrook-backup:$glob" "$mime/globs2" || bad "no MIME glob $glob"
done
grep -q "x-quillbrook-backup" "$mime/magic" || bad "no MIME magic for backups"
rm -rf "$mime"
grep -q '^MimeType=application/x-quillbrook-backup;' "$root/usr/share/applications/app.quillbrook.Quillbrook.desktop" ||
  bad "the desktop entry does not handle backups"

echo "== dependencies"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "$depends"
for need in libwebkit2gtk-4.1-0 libtesseract5 tesseract-ocr-eng libsecret-1-0 libssl3 libargon2-1 libsodium23 \
  libqrencode4 xdg-utils; do
  grep -Eq "(^|, )$need( |,|$)" <<<"$depends" || bad "Depends lacks $need"
done

echo "== build-machine paths"
program="$root/usr/lib/quillbrook/quillbrook"
[ -x "$program" ] || bad "no program at /usr/lib/quillbrook/quillbrook"
[ -x "$root/usr/lib/quillbrook/uninstall" ] || bad "no uninstall helper beside the program"
[ "$(readlink "$root/usr/bin/quillbrook")" = "../lib/quillbrook/quillbrook" ] || bad "/usr/bin/quillbrook is not the link"
needles=("$source_dir" "$build_dir" "$(realpath -m "$source_dir")")
[ -n "${HOME:-}" ] && [ "$HOME" != "/" ] && [ "$HOME" != "/root" ] && needles+=("$HOME")
while IFS= read -r -d '' f; do
  for n in "${needles[@]}"; do
    # grep reads to the end (no -q), so strings never dies of a closed pipe.
    if strings -a "$f" | grep -F "$n" >/dev/null; then bad "${f#"$root"} holds the build path $n"; fi
  done
done < <(find "$root" -type f -print0)
# The interface's bundled typeface travels inside the program with the rest of web/dist.
if compgen -G "$source_dir/web/dist/assets/*.woff2" >/dev/null; then
  grep -qa 'wOF2' "$program" || bad "the bundled interface fonts are not in the program"
fi
if readelf -d "$program" | grep -Eq 'RPATH|RUNPATH'; then bad "the program has an RPATH"; fi
if readelf -S "$program" | grep -q '\.debug_'; then bad "the program carries debug information"; fi

if [ "$fail" -eq 0 ]; then echo "package checks passed: $deb"; else echo "package checks FAILED: $deb" >&2; fi
exit "$fail"
