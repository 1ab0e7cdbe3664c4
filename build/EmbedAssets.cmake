# horalia_embed_assets(<target> DIRECTORY <dir> FUNCTION <name> [PRODUCT] [DEPENDS <file|target>...])
#
# Makes the static library <target>, which holds every file below <dir> Brotli-compressed and
# defines `horalia::AssetTable horalia::<name>();`, declared in the generated header "<name>.hpp".
#
# PRODUCT: <dir> is the page's distribution folder, which must hold exactly the five shipped
# files; it is written by a build step, so list that step's target and output under DEPENDS.
# Without PRODUCT, any files are taken, with the content type of their extension, and the
# folder is watched for added and removed files (for test pages kept in the source tree).
function(horalia_embed_assets target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PRODUCT" "DIRECTORY;FUNCTION" "DEPENDS")
  if(NOT arg_DIRECTORY OR NOT arg_FUNCTION)
    message(FATAL_ERROR "horalia_embed_assets(${target}) needs DIRECTORY and FUNCTION")
  endif()

  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_generated)
  set(source ${out_dir}/${arg_FUNCTION}.cpp)
  set(header ${out_dir}/${arg_FUNCTION}.hpp)

  set(mode)
  set(watched)
  if(arg_PRODUCT)
    set(mode --product)
  else()
    file(GLOB_RECURSE watched CONFIGURE_DEPENDS ${arg_DIRECTORY}/*)
  endif()

  add_custom_command(
    OUTPUT ${source} ${header}
    COMMAND ${HORALIA_EMBED_ASSETS} ${mode} ${arg_DIRECTORY} ${source} ${header} ${arg_FUNCTION}
    DEPENDS ${HORALIA_EMBED_ASSETS} ${watched} ${arg_DEPENDS}
    COMMENT "Embedding ${arg_DIRECTORY} as horalia::${arg_FUNCTION}()"
    VERBATIM)

  add_library(${target} STATIC ${source} ${header})
  target_include_directories(${target} PUBLIC ${out_dir})
  target_link_libraries(${target} PUBLIC horalia_context)
  horalia_warnings(${target})
  add_dependencies(${target} ${HORALIA_EMBED_TOOLS})
  foreach(dependency IN LISTS arg_DEPENDS)
    if(TARGET ${dependency})
      add_dependencies(${target} ${dependency})
    endif()
  endforeach()
endfunction()
