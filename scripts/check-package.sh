#!/usr/bin/env bash
# Unpacks the Debian package into a scratch root (the machine's own packages stay untouched),
# checks what it holds and runs the installed programs from there.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(scripts/package.sh)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for f in usr/bin/ksv500 usr/bin/ksvctl usr/bin/ksvsim \
         usr/share/applications/ksv500.desktop usr/share/mime/packages/ksv500.xml \
         usr/share/metainfo/org.example.ksv500.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/ksv500.svg usr/share/icons/hicolor/48x48/apps/ksv500.png \
         usr/share/man/man1/ksv500.1.gz usr/share/man/man1/ksvctl.1.gz usr/share/man/man1/ksvsim.1.gz \
         usr/share/bash-completion/completions/ksvctl usr/share/doc/ksv500/copyright; do
  [ -e "$root/$f" ] || { echo "package lacks $f"; exit 1; }
done
[ -d "$root/usr/share/ksv500" ] || { echo "package lacks usr/share/ksv500/"; exit 1; }
for manual in ksv500-manual-en ksv500-handbuch-de ksvctl-en serial-ports-en; do
  [ -s "$root/usr/share/ksv500/$manual.pdf" ] || { echo "package lacks the manual $manual.pdf"; exit 1; }
done
desktop-file-validate "$root/usr/share/applications/ksv500.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.ksv500.metainfo.xml" >/dev/null
dpkg-deb -f "$deb" Depends | grep -q libqt6serialport6 || { echo "dependencies not taken from the programs"; exit 1; }
"$root/usr/bin/ksvctl" --version
QT_QPA_PLATFORM=offscreen "$root/usr/bin/ksv500" --version
echo "package checked: $(basename "$deb")"
