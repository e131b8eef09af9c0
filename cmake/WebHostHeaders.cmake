# The web build reads the same header-only libraries as the desktop (nlohmann-json,
# fast_float, stb) from the Debian packages. Adding /usr/include itself would pull the
# host's C library headers into the wasm build, so only these folders are linked into
# one include root of the build tree.
set(GEOQUIZ_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${GEOQUIZ_HOST_INCLUDE})
foreach(dir nlohmann fast_float stb)
  find_path(host_${dir}_root ${dir} PATHS /usr/include /usr/local/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(CREATE_LINK ${host_${dir}_root}/${dir} ${GEOQUIZ_HOST_INCLUDE}/${dir} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${GEOQUIZ_HOST_INCLUDE})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(FastFloat::fast_float INTERFACE IMPORTED)
