# stb_image and stb_image_write (Debian's libstb-dev, header only) for the PNG codec of the Windows
# build and the test that compares it with libpng. The cross compiler must not search the host's
# include folders, so the two headers are copied into an include folder of the build's own.
include_guard(GLOBAL)

find_path(WENDREL_STB_DIR stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(stb_include ${CMAKE_BINARY_DIR}/stb-include)
foreach(header stb_image.h stb_image_write.h)
  configure_file(${WENDREL_STB_DIR}/${header} ${stb_include}/stb/${header} COPYONLY)
endforeach()
add_library(wendrel_stb INTERFACE)
target_include_directories(wendrel_stb SYSTEM INTERFACE ${stb_include})
