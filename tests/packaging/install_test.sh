#!/usr/bin/env bash
# What `cmake --install` puts in place, checked as a desktop would use it:
# the menu entry is valid, the manual page renders with every command, the
# icons are PNGs of their sizes in the hicolor theme's folders, transparent
# at the corners, and the font aliases are linked where fontconfig reads.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null

fail() { echo "FAILED: $*" >&2; exit 1; }

entry="$stage/usr/share/applications/qelvon.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qx 'Exec=qelvon %f' "$entry" || fail "Exec line"
grep -qx 'MimeType=text/plain;' "$entry" || fail "MimeType line"
grep -q '^Name\[ja\]=' "$entry" && grep -q '^Comment\[ja\]=' "$entry" || fail "Japanese name"

page=$(MANWIDTH=80 man -l "$stage/usr/share/man/man1/qelvon.1.gz" 2>/dev/null)
for word in "qelvon count" "qelvon analyze" "qelvon search" "qelvon spectrum" "qelvon snapshot" \
    --encoding --json --list --order --field --headless --scale QELVON_SCALE ENCODINGS "EXIT STATUS" \
    euc-jp; do
    grep -qE -- "${word// / +}" <<<"$page" || fail "manual page lacks $word"
done

for size in 16 32 48 128; do
    icon="$stage/usr/share/icons/hicolor/${size}x${size}/apps/qelvon.png"
    [[ -s "$icon" ]] || fail "no icon at $size"
    geometry=$(identify -format '%w %h %A' "$icon")
    [[ "$geometry" == "$size $size "* ]] || fail "icon $size is $geometry"
    corner=$(convert "$icon" -format '%[fx:p{0,0}.a]' info:)
    centre=$(convert "$icon" -format "%[fx:p{$((size / 2)),$((size / 2))}.a]" info:)
    [[ "$corner" == 0 && "$centre" == 1 ]] || fail "icon $size: corner alpha $corner, centre $centre"
done

link="$stage/etc/fonts/conf.d/65-qelvon-fonts.conf"
[[ -L "$link" && "$(readlink "$link")" == /usr/share/fontconfig/conf.avail/65-qelvon-fonts.conf ]] ||
    fail "font alias link"
grep -q '<family>MS UI Gothic</family>' "$stage/usr/share/fontconfig/conf.avail/65-qelvon-fonts.conf" ||
    fail "font aliases"
[[ -x "$stage/usr/bin/qelvon" ]] || fail "no program"
echo "install tree checked"
