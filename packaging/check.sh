#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it: the files it installs, lintian, the
# AppStream file, and the unpacked game playing a demo run from its own files, drawing the same
# pictures as the build it came from.
#   packaging/check.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check.sh BUILD_DIR}" && pwd)
scratch=$(mktemp -d)
pictures="$build/pictures"
restore() {
  [ -d "$pictures.hidden" ] && mv "$pictures.hidden" "$pictures"
  rm -rf "$scratch"
}
trap restore EXIT
fail() {
  echo "package: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
debs=("$scratch"/out/zorvik_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "cpack made no zorvik_*.deb"

listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/games/zorvik ./usr/share/zorvik/pictures/index.txt ./usr/share/applications/zorvik.desktop \
  ./usr/share/icons/hicolor/128x128/apps/zorvik.png ./usr/share/metainfo/com.zorvik.memory.metainfo.xml \
  ./usr/share/man/man6/zorvik.6.gz ./usr/share/doc/zorvik/copyright ./usr/share/doc/zorvik/changelog.gz; do
  grep -qx "$path" <<<"$listing" || fail "$path is not in the package"
done
index_lines=$(wc -l <"$pictures/index.txt")
packed_pngs=$(grep -c '^./usr/share/zorvik/pictures/.*\.png$' <<<"$listing")
[ "$packed_pngs" -ge "$index_lines" ] || fail "$packed_pngs pictures packed, the index names $index_lines"
dpkg-deb -f "$deb" Depends | grep -q fonts-noto-color-emoji || fail "the fonts are not among the dependencies"

lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

tree="$scratch/tree"
dpkg-deb -x "$deb" "$tree"
appstreamcli validate --no-net "$tree/usr/share/metainfo/com.zorvik.memory.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$tree/usr/share/metainfo/com.zorvik.memory.metainfo.xml" ||
  fail "the AppStream file is not valid"
desktop-file-validate "$tree/usr/share/applications/zorvik.desktop" || fail "the menu entry is not valid"
if man --warnings -l "$tree/usr/share/man/man6/zorvik.6.gz" 2>&1 >/dev/null | grep .; then
  fail "the manual page has faults"
fi

# The menu's command, looked up in a Debian user's PATH (that of login.defs) below the unpacked
# tree, is the unpacked game.
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$tree/usr/share/applications/zorvik.desktop")
user_path=
for dir in /usr/local/bin /usr/bin /bin /usr/local/games /usr/games; do user_path+="$tree$dir:"; done
found=$(PATH="$user_path" command -v "$command") || fail "the menu's command $command is not found"
[ "$found" = "$tree/usr/games/zorvik" ] || fail "the menu's command is $found, not the packaged game"

# The build's own pictures are hidden while the unpacked game, started by the menu's command as a
# menu starts it (by name, from another folder), plays: it must find its own.
mv "$pictures" "$pictures.hidden"
(cd "$scratch" && PATH="$user_path" "$command" --demo --seed 7 --out "$scratch/installed" --home "$scratch/home1") >"$scratch/installed.log" 2>&1 ||
  fail "the unpacked game's demo failed: $(tail -n 5 "$scratch/installed.log")"
mv "$pictures.hidden" "$pictures"
"$build/zorvik" --demo --seed 7 --out "$scratch/built" --home "$scratch/home2" >"$scratch/built.log" 2>&1 ||
  fail "the build's demo failed"
sed "s|$scratch/installed|OUT|" "$scratch/installed.log" >"$scratch/installed.lines"
sed "s|$scratch/built|OUT|" "$scratch/built.log" >"$scratch/built.lines"
cmp -s "$scratch/installed.lines" "$scratch/built.lines" || fail "the unpacked game played another run"
diff -r "$scratch/installed" "$scratch/built" >/dev/null || fail "the unpacked game drew other pictures"
echo "package: $(basename "$deb") installs $(wc -l <<<"$listing") paths, lintian has no error, its game plays"
