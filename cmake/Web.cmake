# The web build's own targets (included from the root CMakeLists.txt under EMSCRIPTEN):
# link settings of the page's program, its data package, the page itself in
# build/web/site, and the unit tests that run under node.
set(WEB_DIR "${CMAKE_SOURCE_DIR}/web")
set(WEB_SITE "${CMAKE_BINARY_DIR}/site")

target_link_options(wobble PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sSTACK_SIZE=1MB
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  # SDL's audio code calls these JS library functions (emscripten's SDL port adds them);
  # a list in a file, because CMake and Ninja mangle '$' in link options.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_DIR}/sdl2-js-deps.json"
  "-sEXPORTED_FUNCTIONS=@${WEB_DIR}/exported-functions.json"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','FS','UTF8ToString']"
  --pre-js "${WEB_DIR}/wobble-pre.js")
set_target_properties(wobble PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${WEB_SITE}" SUFFIX ".js"
  LINK_DEPENDS "${WEB_DIR}/wobble-pre.js;${WEB_DIR}/exported-functions.json")
