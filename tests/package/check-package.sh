#!/usr/bin/env bash
# check-package.sh BUILD_DIR: builds the .deb in BUILD_DIR as scripts/package.sh
# does, unpacks it into a temporary root and checks that the installed game
# has all its files and runs from there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:?usage: check-package.sh BUILD_DIR}"
deb="$("$root/packaging/build-deb.sh" "$build" | tail -n 1)"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

version="$(dpkg-deb -f "$deb" Version)"
[ "$(basename "$deb")" = "vesperkin_${version}_amd64.deb" ] || fail "package file $deb"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"
# dpkg-shlibdeps names the libraries' packages.
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libsfml-graphics libsdl2 libc6 libzstd1 libminiupnpc libnatpmp; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
cd "$unpacked"

for file in usr/games/vesperkin \
  usr/share/games/vesperkin/Map.tmx usr/share/games/vesperkin/gamecontrollerdb.txt \
  usr/share/games/vesperkin/Fonts/DejaVuSans.ttf usr/share/games/vesperkin/Textures/bat.png \
  usr/share/applications/vesperkin.desktop usr/share/metainfo/vesperkin.metainfo.xml \
  usr/share/man/man6/vesperkin.6.gz \
  usr/share/doc/vesperkin/copyright usr/share/doc/vesperkin/changelog.gz; do
  [ -f "$file" ] || fail "missing $file"
done
[ -x usr/games/vesperkin ] || fail "usr/games/vesperkin is not executable"
# The lobby has a package of its own.
[ ! -e usr/bin/vesperkin-lobby ] && [ ! -e lib/systemd/system/vesperkin-lobby.service ] ||
  fail "the game's package holds the lobby"
[ ! -e usr/share/games/vesperkin/Icons ] || fail "the icons' source folder was installed as content"

for size in 16 32 48 64 128 256; do
  icon="usr/share/icons/hicolor/${size}x${size}/apps/vesperkin.png"
  [[ "$(file -b "$icon" 2>&1)" == "PNG image data, $size x $size,"* ]] || fail "$icon: $(file -b "$icon" 2>&1)"
done

desktop=usr/share/applications/vesperkin.desktop
grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "$desktop: categories"
grep -qx 'Icon=vesperkin' "$desktop" || fail "$desktop: icon"
# Started from the menu the game follows its settings: full screen on the first start.
grep -qx 'Exec=vesperkin' "$desktop" || fail "$desktop: command, $(grep '^Exec=' "$desktop")"

metainfo=usr/share/metainfo/vesperkin.metainfo.xml
for element in '<description>' '<screenshot type="default">' '<content_rating type="oars-1.1">' \
  '<launchable type="desktop-id">vesperkin.desktop</launchable>' '<project_license>' \
  "<release version=\"$version\""; do
  grep -qF "$element" "$metainfo" || fail "$metainfo lacks $element"
done

manual="$(gzip -dc usr/share/man/man6/vesperkin.6.gz)"
for part in '.TH VESPERKIN 6' '.SH OPTIONS' '.SH CONTROLS' '.SH FILES' 'settings.toml' \
  'replays/' 'gamecontrollerdb.txt' '\-\-version' '\-\-host' '\-\-join' 'recent\-hosts.txt'; do
  [[ "$manual" == *"$part"* ]] || fail "the manual page lacks $part"
done

copyright=usr/share/doc/vesperkin/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "$copyright is not in the machine-readable format"
grep -qx 'Files: assets/Fonts/DejaVuSans.ttf' "$copyright" || fail "$copyright: the font"
grep -qx 'License: bitstream-vera' "$copyright" || fail "$copyright: the font's licence"
gzip -dc usr/share/doc/vesperkin/changelog.gz | head -n 1 | grep -q "^vesperkin ($version)" ||
  fail "the changelog's first entry is not $version"

# The unpacked game, started from elsewhere, finds its own content.
game="$unpacked/usr/games/vesperkin"
shipped="$unpacked/usr/share/games/vesperkin"
[ "$(cd / && "$game" --version)" = "vesperkin $version" ] || fail "--version: $(cd / && "$game" --version 2>&1)"
touch "$unpacked/started"
(cd / && "$game" --check-level "$shipped/Map.tmx") || fail "--check-level of the shipped level"
(cd / && "$game" --check-level "$shipped/Cloister.tmx") || fail "--check-level of the shipped Cloister"
# The content folder is only read.
changed="$(find "$shipped" -newer "$unpacked/started")"
[ -z "$changed" ] || fail "the game wrote into its content folder: $changed"

if [ "$failures" -ne 0 ]; then
  echo "$failures problems in $deb" >&2
  exit 1
fi
echo "$deb: all files there; the unpacked game runs"
