# The web build's libraries (emcmake, see `make web`): the same target names the native
# build gets from Debian's packages, made from the wasm libraries that
# scripts/web/build-deps.sh builds once into its cache. Included from the root
# CMakeLists.txt instead of the find_package() calls when EMSCRIPTEN is set.

if(DEFINED ENV{WOBBLE_WEB_CACHE})
  set(_web_cache_default "$ENV{WOBBLE_WEB_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(_web_cache_default "$ENV{XDG_CACHE_HOME}/wobble-web")
else()
  set(_web_cache_default "$ENV{HOME}/.cache/wobble-web")
endif()
set(WOBBLE_WEB_CACHE "${_web_cache_default}" CACHE PATH "folder of scripts/web/build-deps.sh")
set(WEB_PREFIX "${WOBBLE_WEB_CACHE}/prefix")
set(WEB_IMGUI_SRC "${WOBBLE_WEB_CACHE}/src/imgui-current")
foreach(need lib/libSDL2.a lib/libBulletDynamics.a lib/libgtest.a include/nlohmann include/CLI include/stb)
  if(NOT EXISTS "${WEB_PREFIX}/${need}")
    message(FATAL_ERROR "the web build's libraries are missing (${WEB_PREFIX}/${need}): run scripts/install-deps.sh web")
  endif()
endforeach()

# Every object: C++ exceptions as wasm exceptions (off by default, and then a throw kills
# the page), the <coroutine> shim, and clang's warnings that g++ has no counterpart of.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/cmake/web/include")

# SDL2 of our own build (scripts/web/sdl2), not the sysroot's sdl2-config.cmake, which only
# switches on emscripten's port (a download).
add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${WEB_PREFIX}/lib/libSDL2.a")
target_include_directories(SDL2::SDL2 INTERFACE "${WEB_PREFIX}/include/SDL2")

function(web_interface name)
  add_library(${name} INTERFACE IMPORTED)
endfunction()

web_interface(nlohmann_json::nlohmann_json)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${WEB_PREFIX}/include")
web_interface(CLI11::CLI11)
target_include_directories(CLI11::CLI11 INTERFACE "${WEB_PREFIX}/include")
add_library(wobble_web_stb STATIC "${CMAKE_SOURCE_DIR}/cmake/web/StbImplementation.cpp")
target_include_directories(wobble_web_stb SYSTEM PUBLIC "${WEB_PREFIX}/include/stb")
target_compile_options(wobble_web_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS wobble_web_stb)
# WebGL 2 is GLES 3 in emscripten's own headers and library; EGL is not used.
web_interface(PkgConfig::GLESV2)
target_link_options(PkgConfig::GLESV2 INTERFACE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sFULL_ES3=1)
web_interface(PkgConfig::EGL)
web_interface(OpenAL::OpenAL)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)
# HTTP goes through the browser (HttpClientFetch.cpp), not curl.
web_interface(CURL::libcurl)
target_link_options(CURL::libcurl INTERFACE -sFETCH=1)
# The page has one thread (engine/core/BackgroundTask.h).
web_interface(Threads::Threads)

set(BULLET_INCLUDE_DIRS "${WEB_PREFIX}/include/bullet")
set(BULLET_LIBRARIES "${WEB_PREFIX}/lib/libBulletDynamics.a" "${WEB_PREFIX}/lib/libBulletCollision.a"
    "${WEB_PREFIX}/lib/libLinearMath.a")

# Dear ImGui from its Debian source package (Debian ships the compiled library only for the host).
add_library(wobble_web_imgui STATIC
  ${WEB_IMGUI_SRC}/imgui.cpp ${WEB_IMGUI_SRC}/imgui_draw.cpp ${WEB_IMGUI_SRC}/imgui_tables.cpp
  ${WEB_IMGUI_SRC}/imgui_widgets.cpp)
target_include_directories(wobble_web_imgui SYSTEM PUBLIC ${WEB_IMGUI_SRC} ${WEB_IMGUI_SRC}/backends)
target_compile_options(wobble_web_imgui PRIVATE -w)
add_library(PkgConfig::IMGUI ALIAS wobble_web_imgui)

find_package(GTest 1.12 REQUIRED CONFIG PATHS "${WEB_PREFIX}/lib/cmake/GTest" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
