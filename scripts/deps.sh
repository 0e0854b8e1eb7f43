#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs, when any is missing.
#   scripts/deps.sh run    what building and running the program needs
#   scripts/deps.sh test   that, plus the test and benchmark tools
#   scripts/deps.sh bench  that, plus the Japanese prose the benchmarks read
#   scripts/deps.sh package  what building and checking the package needs
# As root it runs apt-get itself; otherwise it prints the one line to run.
set -euo pipefail

run_packages=(
    cmake g++ make pkg-config
    libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev libpng-dev
    # Ume UI Gothic draws the windows; IPAPGothic is the font the package
    # falls back to, and the panes' tests draw with both.
    fonts-horai-umefont fonts-ipafont-gothic
    chasen libchasen-dev ipadic
    libmecab2 mecab-ipadic-utf8
)
# The tests read MeCab's output with its own header (libmecab-dev), run it
# with UniDic too (unidic-mecab, which makes UniDic MeCab's default
# dictionary: the tests name theirs) and make their prose from a Japanese
# manual; the benchmark runs the mecab command.
test_packages=(
    libmecab-dev unidic-mecab mecab python3 debian-reference-ja
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xdotool imagemagick x11-utils xclip openbox wmctrl
    ibus ibus-anthy dbus-daemon libglib2.0-bin
    clang libclang-rt-14-dev clang-format-14
)
bench_packages=(
    debian-reference-ja maint-guide-ja manpages-ja python3
)
# What scripts/check-package and the install test use to build and check the
# Debian package: dpkg-shlibdeps, the menu-entry checker, man.
package_packages=(
    dpkg-dev desktop-file-utils man-db
)

case "${1:-run}" in
run) wanted=("${run_packages[@]}") ;;
test) wanted=("${run_packages[@]}" "${test_packages[@]}" "${package_packages[@]}") ;;
package) wanted=("${run_packages[@]}" "${package_packages[@]}") ;;
bench) wanted=("${run_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
*)
    echo "usage: scripts/deps.sh run|test|bench|package" >&2
    exit 2
    ;;
esac

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
