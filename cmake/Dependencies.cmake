# Every library the tree uses, found once, as the same target names on Linux and in the Windows
# cross build (where cmake/WindowsLibraries.cmake compiles the ones Debian has no MinGW build of):
#   horalia::icu         ICU's common library and its regular expressions
#   horalia::rapidjson   RapidJSON's headers, alone in an include folder of their own
#   horalia::brotli_dec  Brotli's decoder (the asset table)
#   horalia::brotli_enc  Brotli's encoder (the build tools; the tests' own tables on Windows)
#   GTest::gtest_main    GoogleTest, with HORALIA_TESTS
# and, on Linux only: horalia::png (the build tools); with HORALIA_APP horalia::glib,
# horalia::gtk, horalia::webkit, horalia::fontconfig and horalia::x11 (Xlib); for the paint probe
# the tests and benchmarks build, horalia::x11_damage (Xext and Xdamage) and horalia::cairo; and
# benchmark::benchmark where the benchmarks are built. The run preset looks for none of the
# tests' own.
# build/tool/, configured on its own as the cross build's native tools, includes this file too.
include_guard(GLOBAL)

# horalia_pkg(<name> <pkg-config module>...): horalia::<name> from pkg-config.
function(horalia_pkg name)
  pkg_check_modules(HORALIA_PKG_${name} REQUIRED IMPORTED_TARGET ${ARGN})
  add_library(horalia::${name} INTERFACE IMPORTED)
  target_link_libraries(horalia::${name} INTERFACE PkgConfig::HORALIA_PKG_${name})
endfunction()

# horalia_dependency(<name> <target>...): horalia::<name> for targets built here.
function(horalia_dependency name)
  add_library(horalia::${name} INTERFACE IMPORTED)
  target_link_libraries(horalia::${name} INTERFACE ${ARGN})
endfunction()

# RapidJSON: platform-neutral headers, taken from the build machine's include folder alone. The
# folder made here holds only rapidjson/, so that a cross build sees none of the machine's other
# headers.
find_path(HORALIA_RAPIDJSON_DIR rapidjson/reader.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
  NO_DEFAULT_PATH REQUIRED)
set(horalia_rapidjson_include ${CMAKE_BINARY_DIR}/rapidjson_include)
file(MAKE_DIRECTORY ${horalia_rapidjson_include})
file(CREATE_LINK ${HORALIA_RAPIDJSON_DIR}/rapidjson ${horalia_rapidjson_include}/rapidjson SYMBOLIC)
add_library(horalia::rapidjson INTERFACE IMPORTED)
target_include_directories(horalia::rapidjson SYSTEM INTERFACE ${horalia_rapidjson_include})

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsLibraries.cmake)
  horalia_dependency(icu horalia_win_icu)
  horalia_dependency(brotli_dec horalia_win_brotli_dec)
  if(HORALIA_TESTS)
    horalia_dependency(brotli_enc horalia_win_brotli_enc)
  endif()
  return()
endif()

find_package(PkgConfig REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
horalia_dependency(icu ICU::uc ICU::i18n)
horalia_pkg(brotli_dec libbrotlidec)
horalia_pkg(brotli_enc libbrotlienc)
find_package(PNG REQUIRED)
horalia_dependency(png PNG::PNG)

if(HORALIA_APP)
  horalia_pkg(glib glib-2.0)
  horalia_pkg(gtk gtk+-3.0)
  horalia_pkg(webkit webkit2gtk-4.1)
  horalia_pkg(fontconfig fontconfig)
  horalia_pkg(x11 x11)
  if(HORALIA_TESTS OR HORALIA_BENCH_BUILT)
    horalia_pkg(x11_damage xext xdamage)
    horalia_pkg(cairo cairo)
  endif()
endif()
if(HORALIA_TESTS)
  find_package(GTest REQUIRED)
endif()
if(HORALIA_BENCH_BUILT)
  find_package(benchmark REQUIRED)
endif()
