# The browser build (presets web-release and web-debug, made by `./run web`): the same sources compiled by Debian's
# emscripten against the libraries tools/web/build_deps.sh makes from Debian's source packages into PR_WEB_DEPS.
set(PR_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries of the browser build")
if(NOT EXISTS "${PR_WEB_DEPS}/lib/libsqlite3.a")
  message(FATAL_ERROR "${PR_WEB_DEPS}: the browser build's libraries are missing (tools/web/build_deps.sh makes them)")
endif()

# Only our prefix and emscripten's sysroot are searched: never the host's /usr/include or its pkg-config files.
list(APPEND CMAKE_FIND_ROOT_PATH "${PR_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${PR_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(glm_DIR "${PR_WEB_DEPS}/lib/cmake/glm")
set(nlohmann_json_DIR "${PR_WEB_DEPS}/lib/cmake/nlohmann_json")

# What libc++ 13 lacks of C++20 (the coroutine library in std, bit_cast, floating-point to_chars and from_chars), and
# the OpenAL extension names the audio backend is written with.
add_compile_options(-isystem "${CMAKE_SOURCE_DIR}/cmake/web/compat" -Wno-deprecated-experimental-coroutine)
# The game throws and catches (JSON parsing among others).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# WebGL2 comes with emscripten's GL library, which emcc links by itself.
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
