# The page-callable commands: plain C++ with RapidJSON (header-only) and ICU's character data.
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/reader.h REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc)

add_library(horalia_commands STATIC
  ${CMAKE_CURRENT_LIST_DIR}/commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/float_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/found_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_args.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_number.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utc_date_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8_decode.cpp)
# Sources include "host/..." from the top of the tree.
target_include_directories(horalia_commands PUBLIC ${PROJECT_SOURCE_DIR})
target_include_directories(horalia_commands SYSTEM PRIVATE ${RAPIDJSON_INCLUDE_DIR})
target_link_libraries(horalia_commands PRIVATE ICU::uc)
target_compile_options(horalia_commands PRIVATE -Wall -Wextra -Wpedantic -Wconversion)

if(HORALIA_FUZZ)
  # Coverage feedback for the fuzzer, and the same sanitizers in everything that links this.
  target_compile_options(horalia_commands
    PRIVATE -fsanitize=fuzzer-no-link
    PUBLIC -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(horalia_commands PUBLIC -fsanitize=address,undefined)
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (HORALIA_FUZZ OR HORALIA_SANITIZE))
  target_compile_options(horalia_commands PUBLIC
    -fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/rapidjson_sanitizer_ignorelist.txt)
endif()
