# The browser version: the portable modules compiled with emscripten into vorna.js + vorna.wasm,
# served from this build folder beside the page and the data. The pack, the soundtrack and the
# effects translated to GLSL ES come from a native build, since their generators are native
# programs:
#   emcmake cmake -S . -B build/web -G Ninja -DVORNA_WEB=ON -DCMAKE_BUILD_TYPE=Release
#   cmake --build build/web
# (scripts/build-web.sh does both builds.)

if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "VORNA_WEB builds with emscripten: configure with "
                        "'emcmake cmake -S . -B build/web -DVORNA_WEB=ON'")
endif()

set(VORNA_NATIVE_BUILD ${PROJECT_SOURCE_DIR}/build/release
    CACHE PATH "Native build folder that holds content/vorna.pack, bin/vorna.mp3 and content/effects.gles")

# Everything lands at the top of the build folder, which is served as it is.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The engine reports its failures with exceptions; emscripten compiles them out unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Only what runs in the page: no window system, no decoders the browser has itself, no shader
# compiler (the effects arrive translated), no video writer.
foreach(module IN ITEMS
        platform/math platform/os platform/image platform/mesh platform/gfx platform/fx platform/audio
        pack timing timing/music scene engine drawables drawables/particles scenes app/stepping app/web)
    add_subdirectory(src/${module})
endforeach()

include(cmake/VornaLayers.cmake)
vorna_check_layers()
