# The libraries the Windows build compiles itself, since Debian has no MinGW build of them:
# ICU (character properties and regular expressions) and Brotli's decoder from the Debian source
# packages that scripts/fetch-windows-sources unpacks into third_party/, and GoogleTest from the
# sources Debian ships in /usr/src/googletest. Included by cmake/Dependencies.cmake, which names
# them as the Linux build does.
#
# Targets: horalia_win_icu (ICU's common library and its regular expressions, static, with no
# data file), horalia_win_brotli_dec, horalia_win_brotli_enc (tests), GTest::gtest_main.

set(HORALIA_THIRD_PARTY_DIR ${PROJECT_SOURCE_DIR}/third_party CACHE PATH
  "Where scripts/fetch-windows-sources unpacks the Debian sources")

function(horalia_debian_source_dir out package)
  file(GLOB found LIST_DIRECTORIES true ${HORALIA_THIRD_PARTY_DIR}/${package}-*/.debian-version)
  if(NOT found)
    message(FATAL_ERROR "The ${package} sources for the Windows build are missing from "
      "${HORALIA_THIRD_PARTY_DIR}: run scripts/setup test (or scripts/fetch-windows-sources)")
  endif()
  list(GET found 0 stamp)
  get_filename_component(dir ${stamp} DIRECTORY)
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

# --- ICU -----------------------------------------------------------------------------------------

horalia_debian_source_dir(icu_dir icu)
set(icu_source ${icu_dir}/source)
# Only what the core links (the character properties, sets and case mapping, and what the
# regular expressions pull in: break iterators, locales, resource lookup), to keep the compile
# short: of common/, these; of i18n/, the regular-expression engine. When the linker misses an
# ICU symbol, add its file here.
set(icu_common_names
  appendable bmpset brkeng brkiter bytesinkutil bytestream bytestrie characterproperties chariter
  charstr cmemory cstring dictbe dictionarydata edits emojiprops errorcode filteredbrk
  loadednormalizer2impl localebuilder locavailable locbased locdispnames locid loclikely locmap
  locresdata locutil lstmbe normalizer2 normalizer2impl parsepos patternprops propname putil rbbi
  rbbi_cache rbbidata rbbinode rbbirb rbbiscan rbbisetb rbbistbl rbbitblb resbund resource ruleiter
  schriter serv servlk servlkf servls servnotf servrbf servslkf stringpiece stringtriebuilder
  uarrsort ubidi_props ucase uchar ucharstrie ucharstriebuilder ucharstrieiterator uchriter
  ucln_cmn ucmndata ucol_swp ucptrie udata udatamem udataswp uenum uhash uhash_us uinvchar uloc
  uloc_keytype uloc_tag umapfile umath umutablecptrie umutex unames unifilt unifunct uniset
  uniset_closure uniset_props unisetspan unistr unistr_case unistr_case_locale
  unistr_titlecase_brkiter uobject uprops uresbund uresdata uscript_props usetiter ustack
  ustr_titlecase_brkiter ustrcase ustrcase_locale ustrenum ustrfmt ustring ustrtrns utext utf_impl
  util utrace utrie2 utrie_swap utypes uvector uvectr32 uvectr64 wintz)
# The list is ICU 72's; another release (Debian 13 has ICU 76) gets all of common/.
get_filename_component(icu_release ${icu_dir} NAME)
if(icu_release MATCHES "^icu-72\\.")
  set(icu_common_sources)
  foreach(name IN LISTS icu_common_names)
    list(APPEND icu_common_sources ${icu_source}/common/${name}.cpp)
  endforeach()
else()
  file(GLOB icu_common_sources ${icu_source}/common/*.cpp)
endif()
set(icu_regex_sources)
foreach(name regexcmp regeximp regexst regextxt rematch repattrn ucln_in)
  list(APPEND icu_regex_sources ${icu_source}/i18n/${name}.cpp)
endforeach()
add_library(horalia_win_icu STATIC
  ${icu_common_sources} ${icu_regex_sources} ${icu_source}/stubdata/stubdata.cpp)
target_include_directories(horalia_win_icu SYSTEM PUBLIC ${icu_source}/common ${icu_source}/i18n)
target_compile_definitions(horalia_win_icu
  PUBLIC U_STATIC_IMPLEMENTATION
  PRIVATE U_COMMON_IMPLEMENTATION U_I18N_IMPLEMENTATION)
target_compile_options(horalia_win_icu PRIVATE -w)
set_target_properties(horalia_win_icu PROPERTIES CXX_STANDARD 17)

# --- Brotli's decoder ----------------------------------------------------------------------------

horalia_debian_source_dir(brotli_dir brotli)
file(GLOB brotli_dec_sources ${brotli_dir}/c/common/*.c ${brotli_dir}/c/dec/*.c)
add_library(horalia_win_brotli_dec STATIC ${brotli_dec_sources})
target_include_directories(horalia_win_brotli_dec SYSTEM PUBLIC ${brotli_dir}/c/include)
target_compile_options(horalia_win_brotli_dec PRIVATE -w)

if(HORALIA_TESTS)
  # The encoder too, for the tests that make tables of their own.
  file(GLOB brotli_enc_sources ${brotli_dir}/c/enc/*.c)
  add_library(horalia_win_brotli_enc STATIC EXCLUDE_FROM_ALL ${brotli_enc_sources})
  target_link_libraries(horalia_win_brotli_enc PUBLIC horalia_win_brotli_dec)
  target_compile_options(horalia_win_brotli_enc PRIVATE -w)
endif()

# --- GoogleTest ----------------------------------------------------------------------------------

if(HORALIA_TESTS)
  set(HORALIA_GOOGLETEST_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")
  if(NOT EXISTS ${HORALIA_GOOGLETEST_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are missing from ${HORALIA_GOOGLETEST_DIR}: "
      "run scripts/setup test")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${HORALIA_GOOGLETEST_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
