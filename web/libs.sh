#!/usr/bin/env bash
# Builds the C libraries the game links (SDL2, zlib, libpng, FreeType, HarfBuzz, SDL2_ttf,
# libjpeg-turbo) for wasm from Debian 12's own source packages, once: the result is kept under
#   ${XDG_CACHE_HOME:-$HOME/.cache}/zorvik/web-libs/KEY/
# where KEY hashes this file and the compiler's version, so a change of version or flag builds anew
# and anything else (a second clone, CI on the same machine) reuses it. Prints the prefix folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
cache=${XDG_CACHE_HOME:-$HOME/.cache}/zorvik
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
export NODE_PATH=/usr/share/nodejs

# Debian 12's versions; zlib and libpng from the main suite, whose sources are served (the security
# suite's are not).
sources=(libsdl2=2.26.5+dfsg-1 libsdl2-ttf=2.20.1+dfsg-2 freetype=2.12.1+dfsg-5+deb12u4 harfbuzz=6.0.0+dfsg-3
  libjpeg-turbo=1:2.1.5-2 libpng1.6=1.6.39-2+deb12u5 zlib=1:1.2.13.dfsg-1 fribidi=1.0.8-2.1)
cflags="-O2"

key=$( (cat "$0" "$root/cmake/node-run"; emcc --version | head -1; dpkg-query -W googletest nlohmann-json3-dev) |
  sha256sum | cut -c1-16)
prefix=$cache/web-libs/$key
if [ -f "$prefix/.done" ]; then echo "$prefix"; exit 0; fi

mkdir -p "$cache/web-libs"
exec 9>"$cache/web-libs/.lock"
flock 9
if [ -f "$prefix/.done" ]; then echo "$prefix"; exit 0; fi

log() { echo "web libs: $*" >&2; }

# apt-get source with a deb-src list and apt state of our own: the machine's apt set-up is left as it is.
fetch_sources() {
  local src=$cache/web-src apt=$cache/web-src/apt
  mkdir -p "$apt/lists/partial" "$apt/parts" "$apt/archives/partial"
  local have=1 s
  for s in "${sources[@]}"; do [ -f "$src/${s//[:=]/_}.ok" ] || have=0; done
  [ $have = 1 ] && return 0
  : > "$apt/parts/src.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list | grep -v security >> "$apt/parts/src.list" || true
  fi
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822 stanzas: keep the Debian ones (not security), as deb-src
    awk 'BEGIN{RS="";FS="\n"} /URIs:/ && !/security/ && /Types: deb/ {
           uri="";suites="";comps="";sb="";
           for(i=1;i<=NF;i++){ if($i ~ /^URIs:/){sub(/^URIs: */,"",$i);uri=$i}
             if($i ~ /^Suites:/){sub(/^Suites: */,"",$i);suites=$i}
             if($i ~ /^Components:/){sub(/^Components: */,"",$i);comps=$i}
             if($i ~ /^Signed-By:/){sub(/^Signed-By: */,"",$i);sb=$i} }
           if (uri !~ /debian/) next;
           n=split(suites,S," "); for(j=1;j<=n;j++) printf "deb-src [signed-by=%s] %s %s %s\n", sb, uri, S[j], comps }' "$f" >> "$apt/parts/src.list"
  done
  [ -s "$apt/parts/src.list" ] || { log "no Debian entry in apt's sources to take source packages from"; exit 1; }
  local opts=(-o Dir::Etc::SourceList="$apt/parts/src.list" -o Dir::Etc::SourceParts=/nonexistent
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt" -o Dir::Cache::Archives="$apt/archives"
    -o APT::Sandbox::User=root -o Debug::NoLocking=1)
  log "reading Debian's source lists"
  apt-get "${opts[@]}" -qq update >&2
  cd "$src"
  for s in "${sources[@]}"; do
    [ -f "$src/${s//[:=]/_}.ok" ] && continue
    log "apt-get source $s"
    apt-get "${opts[@]}" -qq source "$s" > "$src/${s//[:=]/_}.log" 2>&1 || { cat "$src/${s//[:=]/_}.log" >&2; exit 1; }
    touch "$src/${s//[:=]/_}.ok"
  done
}

fetch_sources
src=$cache/web-src
# Built in place (the libraries' CMake files name their folder); only .done makes it count.
work=$cache/web-libs/$key.build
rm -rf "$work" "$prefix" && mkdir -p "$work/build" "$prefix"
P=$prefix
CM=(-G Ninja "-DCMAKE_C_FLAGS=$cflags" "-DCMAKE_CXX_FLAGS=$cflags" "-DCMAKE_CROSSCOMPILING_EMULATOR=$root/cmake/node-run"
  -DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_PREFIX=$P" "-DCMAKE_PREFIX_PATH=$P" "-DCMAKE_FIND_ROOT_PATH=$P"
  -DBUILD_SHARED_LIBS=OFF)

one() { # name source-folder cmake-arguments...
  local n=$1 s=$2; shift 2
  local b=$work/build/$n
  mkdir -p "$b"
  log "$n"
  (cd "$b" && emcmake cmake "$s" "${CM[@]}" "$@" > cfg.log 2>&1) || { log "$n: configure failed"; tail -30 "$b/cfg.log" >&2; exit 1; }
  ninja -C "$b" -j "$jobs" install > "$b/build.log" 2>&1 || { log "$n: build failed"; grep -m5 -A8 error "$b/build.log" >&2; exit 1; }
}

zlib() { # the dfsg tarball lacks the Windows resource file zlib's CMake wants: compiled by hand
  local s b=$work/build/zlib
  s=$(ls -d "$src"/zlib-1.2.13*/ | head -1)
  mkdir -p "$b" "$P/lib" "$P/include"
  [ -f "$s/zconf.h" ] || cp "$s/zconf.h.included" "$s/zconf.h"
  log zlib
  local c
  printf '%s\n' adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil |
    xargs -P "$jobs" -I{} emcc $cflags -DHAVE_UNISTD_H -c "$s/{}.c" -o "$b/{}.o"
  emar rcs "$P/lib/libz.a" "$b"/*.o
  cp "$s/zlib.h" "$s/zconf.h" "$P/include/"
  mkdir -p "$P/lib/pkgconfig"
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: zlib\nDescription: zlib compression library\nVersion: 1.2.13\nLibs: -L${libdir} -lz\nCflags: -I${includedir}\n' \
    "$P" > "$P/lib/pkgconfig/zlib.pc"
}

fribidi() { # autotools, with its tables already made: its library's sources compiled by hand
  local s=$src/fribidi-1.0.8 b=$work/build/fribidi
  mkdir -p "$b" "$P/lib/pkgconfig" "$P/include/fribidi"
  log fribidi
  sed -e 's/@PACKAGE@/fribidi/; s/@PACKAGE_NAME@/GNU FriBidi/; s/@PACKAGE_BUGREPORT@//' \
    -e 's/@FRIBIDI_VERSION@/1.0.8/; s/@FRIBIDI_MAJOR_VERSION@/1/; s/@FRIBIDI_MINOR_VERSION@/0/' \
    -e 's/@FRIBIDI_MICRO_VERSION@/8/; s/@FRIBIDI_INTERFACE_VERSION@/4/; s/@SIZEOF_INT@/4/' \
    -e 's/@FRIBIDI_MSVC_BUILD_PLACEHOLDER@//' "$s/lib/fribidi-config.h.in" > "$b/fribidi-config.h"
  printf '#define HAVE_STDLIB_H 1\n#define HAVE_STRING_H 1\n#define HAVE_MEMSET 1\n#define HAVE_MEMMOVE 1\n#define HAVE_STRINGIZE 1\n' > "$b/config.h"
  (cd "$s/lib" && ls fribidi*.c) | xargs -P "$jobs" -I{} emcc $cflags -DHAVE_CONFIG_H -DFRIBIDI_LIB_STATIC -I"$b" -I"$s/lib" \
    -c "$s/lib/{}" -o "$b/{}.o" 2> "$b/build.log"
  emar rcs "$P/lib/libfribidi.a" "$b"/*.o
  cp "$s"/lib/fribidi*.h "$b/fribidi-config.h" "$P/include/fribidi/"
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: GNU FriBidi\nDescription: Unicode Bidirectional Algorithm Library\nVersion: 1.0.8\nLibs: -L${libdir} -lfribidi\nCflags: -I${includedir}/fribidi -DFRIBIDI_LIB_STATIC\n' \
    "$P" > "$P/lib/pkgconfig/fribidi.pc"
}

# SDL's configure alone takes minutes: it runs beside the small ones.
one sdl2 "$src/libsdl2-2.26.5+dfsg" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF &
sdl=$!
zlib
fribidi
one libpng "$src/libpng1.6-1.6.39" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  "-DZLIB_ROOT=$P" "-DZLIB_LIBRARY=$P/lib/libz.a" "-DZLIB_INCLUDE_DIR=$P/include"
one jpeg "$src/libjpeg-turbo-2.1.5" -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON \
  -DWITH_JAVA=OFF -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 &
jpeg=$!
one freetype "$src/freetype-2.12.1+dfsg" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON "-DZLIB_LIBRARY=$P/lib/libz.a" "-DZLIB_INCLUDE_DIR=$P/include" \
  "-DPNG_LIBRARY=$P/lib/libpng16.a" "-DPNG_PNG_INCLUDE_DIR=$P/include"
one harfbuzz "$src/harfbuzz-6.0.0+dfsg" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
  -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF "-DFREETYPE_LIBRARY=$P/lib/libfreetype.a" \
  "-DFREETYPE_INCLUDE_DIRS=$P/include/freetype2"
wait $sdl
one sdl2ttf "$src/libsdl2-ttf-2.20.1+dfsg" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
  -DSDL2TTF_INSTALL=ON "-DSDL2_DIR=$P/lib/cmake/SDL2" "-Dharfbuzz_DIR=$P/lib/cmake/harfbuzz" \
  "-DFREETYPE_LIBRARY=$P/lib/libfreetype.a" "-DFREETYPE_INCLUDE_DIRS=$P/include/freetype2"
wait $jpeg
# The tests' own: GoogleTest from Debian's source copy (exceptions on, as in the game's code; no
# threads), and the JSON headers, which the cross build's search does not find under /usr.
one gtest /usr/src/googletest -DCMAKE_CXX_FLAGS="$cflags -fexceptions" -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=OFF
cp -r /usr/include/nlohmann "$P/include/"
mkdir -p "$P/share/cmake" && cp -r /usr/share/cmake/nlohmann_json "$P/share/cmake/"

rm -rf "$work"
touch "$prefix/.done"
log "kept in $prefix"
echo "$prefix"
