# The compiled-in context and the desktop executable `horalia`.
pkg_check_modules(HORALIA_HOST_ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(HORALIA_HOST_GLIB REQUIRED IMPORTED_TARGET glib-2.0)

# Context types and the parsers of its texts: no GTK, no page files.
add_library(horalia_context STATIC
  ${CMAKE_CURRENT_LIST_DIR}/context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_pattern.cpp
  ${CMAKE_CURRENT_LIST_DIR}/semantic_version.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_address.cpp)
target_include_directories(horalia_context PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(horalia_context
  PUBLIC horalia_asset_table PkgConfig::HORALIA_HOST_ICU
  PRIVATE PkgConfig::HORALIA_HOST_GLIB)
target_compile_options(horalia_context PRIVATE -Wall -Wextra -Wpedantic)

# Horalia's own values, with the product's page files and icon.
add_library(horalia_product_context STATIC ${CMAKE_CURRENT_LIST_DIR}/product_context.cpp)
target_compile_definitions(horalia_product_context PRIVATE
  "HORALIA_DESCRIPTION=\"${PROJECT_DESCRIPTION}\""
  $<$<BOOL:${HORALIA_DEV_SERVER}>:HORALIA_DEV_SERVER>)
target_link_libraries(horalia_product_context
  PUBLIC horalia_context
  PRIVATE horalia_page_assets horalia_window_icon)
target_compile_options(horalia_product_context PRIVATE -Wall -Wextra -Wpedantic)

add_executable(horalia ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(horalia PRIVATE horalia_product_context horalia_shell horalia_commands)
target_compile_options(horalia PRIVATE -Wall -Wextra -Wpedantic)
