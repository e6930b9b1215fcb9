#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it.
#   package_check.sh BUILD_DIR contents   what it holds: the launcher, the
#       program (stripped), the assets, the desktop entry, the manual page,
#       the copyright file made from .reuse/dep5, the changelog, and
#       dependencies worked out by dpkg-shlibdeps, with version floors.
#   package_check.sh BUILD_DIR lintian    lintian finds no error or warning
#       (the info tags it shows are listed in its output).
set -euo pipefail
build=$1
mode=${2:-contents}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb=$(ls "$out"/*.deb)

if [[ $mode == lintian ]]; then
  lintian --fail-on error,warning --display-info --pedantic "$deb"
  echo "$(basename "$deb"): lintian found no error or warning"
  exit 0
fi

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libc6 libstdc++6 libgcc-s1; do
  grep -Eq "(^|, )${lib//+/\\+} \(>= [0-9]" <<<"$depends" || { echo "no versioned dependency on $lib in: $depends"; exit 1; }
done
[[ $(dpkg-deb -f "$deb" Section) == games ]] || { echo "not in section games"; exit 1; }
[[ $(dpkg-deb -f "$deb" Description | wc -l) -gt 3 ]] || { echo "no extended description"; exit 1; }
files=$(dpkg-deb -c "$deb")
for f in ./usr/games/fizzmoor ./usr/libexec/fizzmoor/fizzmoor ./usr/share/fizzmoor/assets/images/fizzmoor.png \
         ./usr/share/applications/org.fizzmoor.Fizzmoor.desktop ./usr/share/metainfo/org.fizzmoor.Fizzmoor.metainfo.xml \
         ./usr/share/man/man6/fizzmoor.6.gz ./usr/share/doc/fizzmoor/copyright ./usr/share/doc/fizzmoor/changelog.Debian.gz \
         ./usr/share/doc/fizzmoor/README.md ./usr/share/doc/fizzmoor/LICENSES/MIT.txt; do
  grep -q " $f\$" <<<"$files" || { echo "missing $f"; exit 1; }
done

tree=$out/tree
dpkg-deb -x "$deb" "$tree"
# The menu entry starts the launcher by its full path, whatever PATH the
# desktop session has.
exec_line=$(grep '^Exec=' "$tree/usr/share/applications/org.fizzmoor.Fizzmoor.desktop")
[[ $exec_line == "Exec=/usr/games/fizzmoor" ]] || { echo "desktop entry: $exec_line"; exit 1; }
# Stripped: no symbol table and no debugging sections left in the program.
if readelf -S "$tree/usr/libexec/fizzmoor/fizzmoor" | grep -Eq '\.symtab|\.debug_'; then
  echo "the program is not stripped"; exit 1
fi
# The copyright file is .reuse/dep5 followed by the full licence texts.
dep5=$(wc -c <"$source_dir/.reuse/dep5")
cmp -n "$dep5" "$source_dir/.reuse/dep5" "$tree/usr/share/doc/fizzmoor/copyright" || { echo "copyright does not start with .reuse/dep5"; exit 1; }
for licence in MIT CC-BY-4.0 OFL-1.1; do
  grep -q "^License: $licence\$" <(tail -c +"$((dep5 + 1))" "$tree/usr/share/doc/fizzmoor/copyright") ||
    { echo "copyright lacks the text of $licence"; exit 1; }
done
zcat "$tree/usr/share/doc/fizzmoor/changelog.Debian.gz" | dpkg-parsechangelog -l - -S Version | grep -qx "$(dpkg-deb -f "$deb" Version)" ||
  { echo "changelog version is not the package's"; exit 1; }
# The manual page formats without a single warning.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$tree/usr/share/man/man6/fizzmoor.6.gz" 2>&1 >/dev/null)
[[ -z $warnings ]] || { echo "man page warnings: $warnings"; exit 1; }
echo "$(basename "$deb"): Depends: $depends"
