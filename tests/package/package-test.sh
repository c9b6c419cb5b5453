#!/usr/bin/env bash
# Builds the Debian package from the finished build tree into a temporary folder and checks
# what a user would get: the file list, the computed dependencies, the desktop entry, the
# AppStream metadata and, where lintian is installed, that it reports no errors.
# Usage: package-test.sh BUILD_DIR
set -euo pipefail
build=$1
command -v dpkg-deb >/dev/null || { echo "SKIP: dpkg-deb is not installed"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/orvanta_*.deb)
fail() { echo "FAIL: $*"; exit 1; }

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/orvanta \
         ./usr/share/applications/org.orvanta.Orvanta.desktop \
         ./usr/share/metainfo/org.orvanta.Orvanta.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/org.orvanta.Orvanta.svg \
         ./usr/share/man/man1/orvanta.1.gz \
         ./usr/share/doc/orvanta/copyright \
         ./usr/share/orvanta/examples/orders/forms.xml \
         ./usr/share/orvanta/examples/orders/Script/script.pas \
         ./usr/share/orvanta/examples/addressbook/tables.ini; do
  grep -qxF "$f" <<<"$files" || fail "the package lacks $f"
done
! grep -qE '(sqlite\.db|settings\.ini)$' <<<"$files" || fail "the package holds a run's database or settings"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6core6 libsqlite3-0 libmariadb3 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
version=$(dpkg-deb -f "$deb" Version)
"$build/orvanta" --version | grep -qx "orvanta $version" || fail "package version $version is not the program's"

mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
zcat "$work/root/usr/share/man/man1/orvanta.1.gz" | grep -qF -- '\-\-check' || fail "manual page"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/org.orvanta.Orvanta.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.orvanta.Orvanta.metainfo.xml"
fi
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || fail "lintian reports errors"
fi
echo "package ok: $(basename "$deb")"
