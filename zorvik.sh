#!/usr/bin/env bash
# Set-up, build and run in one place:
#   ./zorvik.sh play   install what is missing, build, start the game in a window
#   ./zorvik.sh test   install what is missing, check the formatting, build with GCC and run every
#                      test, build with clang under ASan + UBSan and run every test again, run the
#                      thread tests under TSan, clang-tidy, check the Debian package (the builds
#                      side by side, then their tests side by side), fuzz the input parsers for a
#                      minute, then the browser build's tests
#   ./zorvik.sh package   build the Debian package into build/package/
#   ./zorvik.sh web [--port N]   build the browser build into build/web/site and serve it on
#                      127.0.0.1:N (8080); ./zorvik.sh web build only builds
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev libfreetype-dev libharfbuzz-dev libfribidi-dev libpng-dev
  libturbojpeg0-dev libgtest-dev libbenchmark-dev nlohmann-json3-dev
  fonts-noto-core fonts-noto-ui-core fonts-noto-cjk fonts-noto-color-emoji xdg-utils
  xvfb x11-apps imagemagick xdotool
  clang-14 libclang-rt-14-dev clang-tidy-14 clang-format-14 lld ninja-build ccache
  dpkg-dev lintian appstream desktop-file-utils
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  elif command -v sudo >/dev/null 2>&1; then
    sudo apt-get update -qq
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Please install the missing packages as root, then run this again:" >&2
    echo "  apt-get install -y ${missing[*]}" >&2
    exit 2
  fi
}

jobs=$(nproc 2>/dev/null || echo 2)

# ---- The browser build (web/): emscripten from the archive, the libraries from Debian's source
# packages, built once into a cache folder (web/libs.sh), the site in build/web/site.
web_packages=(
  emscripten chromium python3-fonttools dpkg-dev cmake ninja-build libgtest-dev nlohmann-json3-dev
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
)
# Under node there are no processes, threads or FIFOs, and musl words its errors its own way:
# those tests run in the native builds only.
web_node_skip='PrefsCrash\.|PrefsTwoCopies\.|Folder\.WhatAKilledWriter|Folder\.TheSweepLeaves'  # processes
web_node_skip+='|MainThreadQueueWake\.EveryPostFromAnyThread|FifoAtThePath'                   # threads, FIFOs
web_node_skip+='|SaveFailureTest\.ReportsOnce|Folder\.AFailedStep|BadLockTest.*Symlink'       # glibc's words

web_build() {
  local saved=("${packages[@]}")
  packages=("${web_packages[@]}")
  command -v npm >/dev/null 2>&1 || packages+=(npm)
  install_missing
  packages=("${saved[@]}")
  export NODE_PATH=/usr/share/nodejs  # emscripten's optimizer needs Debian's acorn
  local libs
  libs=$(web/libs.sh)
  cmake -S . -B build/web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/WebToolchain.cmake -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_PREFIX_PATH=$libs" "-DCMAKE_FIND_ROOT_PATH=$libs" -DZORVIK_BENCH=OFF -DZORVIK_WERROR=ON >/dev/null
  cmake --build build/web -j "$jobs" --target web_all
}

web_test() {
  web_build
  ctest --test-dir build/web -j "$jobs" --output-on-failure -E "$web_node_skip"
  (cd web/test && npm ci --no-audit --no-fund --loglevel=error)
  ZORVIK_SITE=build/web/site node --test web/test/*.test.js
}

# A machine that keeps its ccache folder builds again in seconds; a fresh one pays nothing extra.
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
  export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi

# "stage NAME: M:SS" after each step of the test command, for where its time goes.
stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  local took=$((SECONDS - start))
  printf 'stage %s: %d:%02d\n' "$name" $((took / 60)) $((took % 60))
}

configure() {
  # A folder configured before the presets chose Ninja keeps its old generator: made anew.
  if [ -f "build/$1/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "build/$1/CMakeCache.txt"; then
    rm -rf "build/$1"
  fi
  cmake --preset "$1" >/dev/null
}

build() {
  configure "$1"
  cmake --build --preset "$1" -j "$jobs" "${@:2}"
}

# Steps that do not wait on each other run side by side: "together NAME COMMAND..." starts one
# (its output kept in build/logs/NAME.log), "joined NAME" waits for all, prints each one's output in
# the order they were started, and fails if any failed. Each says its own "stage" line.
together_names=()
together_pids=()
together_start=$SECONDS
together() {
  local name=$1
  shift
  [ ${#together_names[@]} -gt 0 ] || together_start=$SECONDS
  mkdir -p build/logs
  (stage "$name" "$@") >"build/logs/$name.log" 2>&1 &
  together_names+=("$name")
  together_pids+=($!)
}
joined() {
  local failed=0 i
  for i in "${!together_names[@]}"; do
    if ! wait "${together_pids[$i]}"; then
      failed=1
      echo "FAILED: ${together_names[$i]}" >>"build/logs/${together_names[$i]}.log"
    fi
  done
  for i in "${!together_names[@]}"; do
    cat "build/logs/${together_names[$i]}.log"
  done
  local took=$((SECONDS - together_start))
  printf 'stage %s: %d:%02d\n' "$1" $((took / 60)) $((took % 60))
  together_names=()
  together_pids=()
  return $failed
}

# Each build's tests get a temporary folder of their own: two builds' tests run at the same time.
# ctest starts the longest tests first when it knows their times from an earlier run; a clean
# clone has none, so each preset's times are kept where ccache keeps its cache.
run_tests() {
  local preset=$1 tmp status=0
  local costs="build/$preset/Testing/Temporary/CTestCostData.txt"
  local kept="${XDG_CACHE_HOME:-$HOME/.cache}/zorvik/test-times/$preset.txt"
  if [ ! -f "$costs" ] && [ -f "$kept" ]; then
    mkdir -p "$(dirname "$costs")"
    cp "$kept" "$costs"
  fi
  tmp=$(mktemp -d /tmp/zorvik-test-XXXXXX)
  TMPDIR=$tmp TEST_TMPDIR=$tmp ctest --preset "$@" || status=$?
  rm -rf "$tmp"
  if [ -f "$costs" ]; then
    mkdir -p "$(dirname "$kept")"
    cp "$costs" "$kept.$$" && mv "$kept.$$" "$kept"
  fi
  return $status
}

# The package check hides the build's pictures for a while: not while its tests run.
plain_tests_then_package() {
  stage "ci ctest" run_tests ci -j "$jobs"
  stage package packaging/check.sh build/ci
}

# The threads' tests under ThreadSanitizer: only their targets are built.
tsan_targets=(ads_thread_tests ads_tests share_tests sdl_audio_tests picture_tests)

format_check() {
  git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror
}

case "${1:-}" in
  play)
    install_missing
    build release --target zorvik
    shift
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
      echo "No display to open a window on: playing a demo run instead, its pictures go to ./zorvik-demo"
      exec ./build/release/zorvik --demo --out zorvik-demo "$@"
    fi
    exec ./build/release/zorvik "$@"
    ;;
  test)
    install_missing
    start=$SECONDS
    # Without the build folder in ccache's key a clean clone in another folder finds the last
    # clone's objects; only the debug info's folder (of a throwaway build) is the other's.
    export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
    # The tree keeps the one format it was given (.clang-format).
    stage format format_check
    together "configure ci" configure ci
    together "configure clang" configure clang
    together "configure tsan" configure tsan
    joined configure
    # GCC's optimised build (warnings as errors); clang's under ASan and UBSan, with the libFuzzer
    # targets made from the same objects (its warnings differ from GCC's; the preset sets the
    # sanitizer options and the leak suppressions); the tests of work that crosses threads (the ad
    # network's callbacks, the sound card opened on its own thread) under ThreadSanitizer.
    together "ci build" cmake --build --preset ci -j "$jobs"
    together "clang build" cmake --build --preset clang -j "$jobs"
    together "tsan build" cmake --build --preset tsan -j "$jobs" --target "${tsan_targets[@]}"
    joined builds
    # Every test in the plain and the clang build, the threads' under TSan, clang-tidy over the
    # ci build's sources (.clang-tidy), and the package from the plain build: its files, lintian,
    # and the unpacked game playing a run.
    together "ci ctest, package" plain_tests_then_package
    together "clang ctest" run_tests clang -j "$jobs"
    together "tsan ctest" run_tests tsan -L threads -j "$jobs"
    together tidy tools/tidy.sh build/ci
    joined "tests, tidy, package"
    # Every libFuzzer target for 60 s, all at once, with the machine to themselves.
    stage fuzz tests/fuzz/run.sh build/clang 60
    took=$((SECONDS - start))
    printf 'stage all but web: %d:%02d\n' $((took / 60)) $((took % 60))
    stage web web_test
    ;;
  package)
    install_missing
    build package
    (cd build/package && cpack -G DEB >/dev/null)
    deb=$(ls build/package/zorvik_*.deb)
    echo "Built $deb; install it with: apt install ./$deb"
    ;;
  web)
    shift
    port=8080
    case "${1:-}" in
      build) web_build; exit 0 ;;
      --port) port=${2:?--port needs a number}; shift 2 ;;
      --port=*) port=${1#--port=}; shift ;;
      "") ;;
      *) echo "usage: $0 web [build | --port N]" >&2; exit 2 ;;
    esac
    web_build
    exec python3 web/serve.py build/web/site --port "$port"
    ;;
  *)
    echo "usage: $0 play|test|package|web" >&2
    exit 2
    ;;
esac
