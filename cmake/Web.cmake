# The web build's own targets (included from the root CMakeLists.txt under EMSCRIPTEN):
# the page's program, the UI fonts and the data package, the page itself in
# build/web/site (with gzip copies), and the unit tests that run under node.
set(WEB_DIR "${CMAKE_SOURCE_DIR}/web")
set(WEB_SITE "${CMAKE_BINARY_DIR}/site")
# Debian's python3 (fontTools) and emscripten's file packager, whatever python3 is first on PATH.
find_program(WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(WEB_FILE_PACKAGER "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py")
if(NOT EXISTS "${WEB_FILE_PACKAGER}")
  set(WEB_FILE_PACKAGER /usr/share/emscripten/tools/file_packager.py)
endif()

# --- the page's program ---------------------------------------------------------
target_link_options(wobble PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  # SDL's audio code calls these JS library functions (emscripten's SDL port adds them);
  # a list in a file, because CMake and Ninja mangle '$' in link options.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_DIR}/sdl2-js-deps.json"
  "-sEXPORTED_FUNCTIONS=@${WEB_DIR}/exported-functions.json"
  "-sEXPORTED_RUNTIME_METHODS=@${WEB_DIR}/exported-runtime.json"
  --pre-js "${WEB_DIR}/wobble-pre.js")
set_target_properties(wobble PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${WEB_SITE}" SUFFIX ".js"
  LINK_DEPENDS "${WEB_DIR}/wobble-pre.js;${WEB_DIR}/exported-functions.json;${WEB_DIR}/exported-runtime.json")

# --- UI fonts: the system's fonts cut down to what the game shows ----------------
set(WEB_FONTS "${CMAKE_BINARY_DIR}/web-fonts")
file(GLOB_RECURSE WEB_TEXT_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/assets/*.json)
add_custom_command(OUTPUT ${WEB_FONTS}/ui-cjk.otf ${WEB_FONTS}/ui-symbols.ttf
  COMMAND ${WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/make_ui_fonts.py ${WEB_FONTS}
          ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/assets
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/make_ui_fonts.py ${WEB_TEXT_SOURCES}
  COMMENT "UI fonts for the page" VERBATIM)

# --- the data package: packaged resources, fonts, the shipped Level0 ride ---------
set(WEB_REPLAYS "${CMAKE_BINARY_DIR}/web-replays")
file(GLOB_RECURSE WEB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(OUTPUT ${WEB_SITE}/wobble.data ${WEB_SITE}/wobble-data.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_SITE} ${WEB_REPLAYS}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tests/data/Level0-clear.jsonl ${WEB_REPLAYS}/
  COMMAND ${WEB_PYTHON} ${WEB_FILE_PACKAGER} ${WEB_SITE}/wobble.data
          --preload ${CMAKE_SOURCE_DIR}/assets@/assets ${WEB_FONTS}@/fonts ${WEB_REPLAYS}@/replays
          --js-output=${WEB_SITE}/wobble-data.js
  DEPENDS ${WEB_ASSET_FILES} ${WEB_FONTS}/ui-cjk.otf ${WEB_FONTS}/ui-symbols.ttf
          ${CMAKE_SOURCE_DIR}/tests/data/Level0-clear.jsonl
  COMMENT "Data package of the page" VERBATIM)

# --- the page: index.html beside the program and the data, and gzip copies -------
add_custom_command(OUTPUT ${WEB_SITE}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_DIR}/index.html ${WEB_SITE}/index.html
  DEPENDS ${WEB_DIR}/index.html VERBATIM)
add_custom_command(OUTPUT ${WEB_SITE}/wobble.wasm.gz
  COMMAND gzip -9kf wobble.wasm wobble.js wobble.data wobble-data.js
  WORKING_DIRECTORY ${WEB_SITE}
  DEPENDS wobble ${WEB_SITE}/wobble.data ${WEB_SITE}/wobble-data.js
  COMMENT "Compressed copies for the server" VERBATIM)
add_custom_target(web_site ALL DEPENDS ${WEB_SITE}/index.html ${WEB_SITE}/wobble.data ${WEB_SITE}/wobble.wasm.gz)

# --- unit tests under node ------------------------------------------------------
# The suites that need no second process, thread, network server or window run as wasm
# under node (ctest --preset web), on the real file system (NODERAWFS) so that they read
# the packaged resources and their test data in place. Left out, with the reason:
#   e2e/                      start the wobble program as a process
#   HttpClientTests, CpiTestKitTests   serve HTTP from a thread (cpp-httplib)
#   SimpleThreadPool, CountingSemaphore, SpinLock tests   threads (the page has one)
set(WEB_TEST_EXCLUDE
  e2e/ engine/platform/HttpClientTests.cpp services/CpiTestKitTests.cpp
  util/SimpleThreadPoolTests.cpp util/CountingSemaphoreTests.cpp util/SpinLockTests.cpp)
file(GLOB_RECURSE WEB_TEST_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
foreach(excluded ${WEB_TEST_EXCLUDE})
  list(FILTER WEB_TEST_SRC EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/tests/${excluded}")
endforeach()
add_executable(wobble_web_tests ${WEB_TEST_SRC})
include(${CMAKE_SOURCE_DIR}/tests/UnityAlone.cmake)
set_source_files_properties(${WOBBLE_TESTS_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
target_include_directories(wobble_web_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(wobble_web_tests PRIVATE
  WOBBLE_BINARY="" WOBBLE_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
wobble_link(wobble_web_tests)
target_link_libraries(wobble_web_tests PRIVATE GTest::gtest GTest::gmock)
target_link_options(wobble_web_tests PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sTOTAL_STACK=4MB
  -sEXIT_RUNTIME=1 "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_DIR}/sdl2-js-deps.json"
  # The objects are the page's (-O3); the link of a test program need not shrink the
  # whole program again, which takes most of a minute.
  -O1)
enable_testing()
file(READ "${CMAKE_SOURCE_DIR}/tests/web/node-test-filter.txt" _web_filter_text)
string(REGEX REPLACE "#[^\n]*" "" _web_filter_text "${_web_filter_text}")
string(REGEX REPLACE "[ \t\r\n]+" ":" _web_filter_text "${_web_filter_text}")
string(REGEX REPLACE "^:+|:+$" "" _web_filter_text "${_web_filter_text}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/web/node-test-filter.txt")
add_test(NAME wobble_web_tests COMMAND wobble_web_tests "--gtest_filter=*:-${_web_filter_text}")
set_tests_properties(wobble_web_tests PROPERTIES TIMEOUT 1200
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
