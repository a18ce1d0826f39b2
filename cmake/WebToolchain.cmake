# The browser build: emscripten's own toolchain file, with its programs run by node as this
# machine's node 20 needs (the default emulator's option makes try_run results come out wrong).
# The libraries come from web/libs.sh's folder, given as CMAKE_PREFIX_PATH and CMAKE_FIND_ROOT_PATH.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/node-run" CACHE FILEPATH "Runs the build's wasm programs")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
