# Compiler set-up of the browser build (included from the top CMakeLists.txt under EMSCRIPTEN).
# emscripten 3.1.6's libc++ lacks a few C++20 pieces: a header put ahead of every C++ file
# supplies them, and web/compat/ holds a <coroutine>. The game throws and catches, so exceptions
# stay on everywhere (its libraries agree on it).
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/web/compat/wasm_compat.h>"
                    "$<$<COMPILE_LANGUAGE:CXX>:-I${PROJECT_SOURCE_DIR}/web/compat>" -fexceptions
                    # clang 14 warns that it will want the std:: names of LLVM 15: these are all 3.1.6 has
                    "$<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>")
add_link_options(-fexceptions)
# The renderer's pixel loops vectorise: every browser that runs the page has wasm SIMD.
add_compile_options(-msimd128)

# The libraries are built static, and their CMake files name those targets "-static": the names
# the game links stand for them.
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(libjpeg-turbo REQUIRED CONFIG)
foreach(pair "SDL2_ttf::SDL2_ttf;SDL2_ttf::SDL2_ttf-static" "libjpeg-turbo::turbojpeg;libjpeg-turbo::turbojpeg-static")
  list(GET pair 0 name)
  list(GET pair 1 static)
  if(NOT TARGET ${name})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    target_link_libraries(${name} INTERFACE ${static})
  endif()
endforeach()
add_compile_definitions(ZORVIK_NO_THREADS=1)  # no -pthread: work done off the main thread elsewhere runs inline

# pkg-config looks in the libraries' folder only, never at the machine's own.
list(GET CMAKE_PREFIX_PATH 0 webLibs)
set(ENV{PKG_CONFIG_LIBDIR} "${webLibs}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
