# Every Debian package the program uses, as imported targets deps::<name>.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

function(tq_pkg name)
  pkg_check_modules(PKG_${name} REQUIRED IMPORTED_TARGET ${ARGN})
  add_library(deps::${name} ALIAS PkgConfig::PKG_${name})
endfunction()

tq_pkg(sdl2       sdl2)
tq_pkg(sdl2_image SDL2_image)
tq_pkg(sdl2_ttf   SDL2_ttf)
tq_pkg(sdl2_mixer SDL2_mixer)
tq_pkg(gles2      glesv2)
tq_pkg(egl        egl)
tq_pkg(fontconfig fontconfig)
tq_pkg(freetype   freetype2)
tq_pkg(curl       libcurl)
tq_pkg(jsoncpp    jsoncpp)
tq_pkg(cjson      libcjson)
tq_pkg(minizip    minizip)
tq_pkg(zlib       zlib)
tq_pkg(png        libpng)
tq_pkg(box2d      box2d)
tq_pkg(avformat   libavformat)
tq_pkg(avcodec    libavcodec)
tq_pkg(avutil     libavutil)
tq_pkg(swscale    libswscale)
tq_pkg(swresample libswresample)
tq_pkg(avfilter   libavfilter)
tq_pkg(avdevice   libavdevice)
tq_pkg(httplib    cpp-httplib)

# The OpenCV modules come without a pkg-config file unless the whole of
# libopencv-dev is installed; take the few libraries the face detector needs.
find_path(OPENCV_INCLUDE_DIR opencv2/objdetect.hpp PATH_SUFFIXES opencv4 REQUIRED)
add_library(deps::opencv INTERFACE IMPORTED)
target_include_directories(deps::opencv INTERFACE ${OPENCV_INCLUDE_DIR})
foreach(lib opencv_objdetect opencv_imgproc opencv_imgcodecs opencv_core)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
  target_link_libraries(deps::opencv INTERFACE ${${lib}_LIBRARY})
endforeach()

# Header-only package.
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
add_library(deps::rapidjson INTERFACE IMPORTED)
target_include_directories(deps::rapidjson INTERFACE ${RAPIDJSON_INCLUDE_DIR})


find_package(GTest REQUIRED)
find_package(benchmark QUIET)
