# The one set of warnings for every target of ours (not for the third-party sources the Windows
# build compiles, which build with -w).
include_guard(GLOBAL)

# horalia_warnings(<target>...)
function(horalia_warnings)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
      # GCC 12 (Debian 12's, native and MinGW-w64) sees an overlap in every `"text" + string`
      # once inlined: https://gcc.gnu.org/bugzilla/show_bug.cgi?id=105329
      $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
  endforeach()
endfunction()
