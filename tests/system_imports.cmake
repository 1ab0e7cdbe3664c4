# cmake -DOBJDUMP=<objdump> -DPROGRAMS=<exe;exe...> -P system_imports.cmake
#
# Fails unless every program imports only DLLs that come with Windows itself: libstdc++, libgcc
# and winpthread are linked in, so no MinGW runtime DLL may be needed beside the program.
cmake_minimum_required(VERSION 3.25)
set(system_dlls advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll dwmapi.dll gdi32.dll kernel32.dll
  msvcrt.dll ole32.dll oleaut32.dll shcore.dll shell32.dll shlwapi.dll user32.dll ws2_32.dll)
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${OBJDUMP} -p ${program} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${program}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" names "${dump}")
  if(NOT names)
    message(FATAL_ERROR "${program} shows no imports at all")
  endif()
  foreach(entry IN LISTS names)
    string(REPLACE "DLL Name: " "" dll "${entry}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST system_dlls)
      message(FATAL_ERROR "${program} imports ${dll}, which Windows does not provide")
    endif()
  endforeach()
  message(STATUS "${program}: system DLLs only")
endforeach()
