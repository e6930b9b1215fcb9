# The browser build (./web.sh runs it with Emscripten's CMake wrapper).
#
# The libraries come from web/libraries.sh, built for WebAssembly into
# FIZZMOOR_WEB_LIBRARIES, and are linked by path: a bare -lSDL2 would make
# Emscripten fetch its own SDL port from the network.

set(FIZZMOOR_WEB_LIBRARIES "" CACHE PATH "Where web/libraries.sh put the libraries built for WebAssembly")
if(NOT EXISTS "${FIZZMOOR_WEB_LIBRARIES}/stamp")
  message(FATAL_ERROR "No libraries in '${FIZZMOOR_WEB_LIBRARIES}': build the game for the browser with ./web.sh")
endif()

# C++ exceptions and setjmp/longjmp (the picture decoders' way of reporting
# damage) through WebAssembly's own exception handling, in every library
# alike: no JavaScript in between, and no cost where nothing is thrown.
set(web_code_options -fwasm-exceptions -sSUPPORT_LONGJMP=wasm)

add_library(fizzmoor_web_libraries INTERFACE)
target_include_directories(fizzmoor_web_libraries INTERFACE
  ${FIZZMOOR_WEB_LIBRARIES}/include/SDL2 ${FIZZMOOR_WEB_LIBRARIES}/include)
target_compile_options(fizzmoor_web_libraries INTERFACE ${web_code_options})
foreach(lib SDL2_ttf SDL2_mixer SDL2_image SDL2 harfbuzz freetype png16 jpeg z)
  target_link_libraries(fizzmoor_web_libraries INTERFACE ${FIZZMOOR_WEB_LIBRARIES}/lib/lib${lib}.a)
endforeach()
target_link_options(fizzmoor_web_libraries INTERFACE ${web_code_options})

# The page: the game as fizzmoor.js and fizzmoor.wasm, started by our own
# index.html (web/index.html), which also unpacks the asset pack into the
# game's file system before the game starts.
set(web_link_options
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
  # SDL's sound asks for two JavaScript helpers by name (the list is in a
  # file: the build tools would take the dollar signs of their names).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library_functions.json)

macro(fizzmoor_web_targets)
  # The browser's frame loop, and the browser's own part of the platform layer.
  target_sources(fizzmoor_core PRIVATE src/frame_loop_browser.cpp src/platform/browser.cpp)
  target_link_options(fizzmoor PRIVATE ${web_link_options})

  # The match frame's benchmark as a page of its own (./web.sh bench), with
  # the assets packed by Emscripten's own packer.
  add_executable(fizzmoor_match_frame bench/match_frame.cpp)
  target_link_libraries(fizzmoor_match_frame PRIVATE fizzmoor_core)
  target_link_options(fizzmoor_match_frame PRIVATE ${web_link_options}
    --preload-file ${PROJECT_SOURCE_DIR}/assets@assets)
endmacro()
