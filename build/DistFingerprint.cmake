# cmake -DDIR=<folder> -DOUTPUT=<file> -P DistFingerprint.cmake
#
# Writes the name and SHA-256 of every file below DIR to OUTPUT, rewriting OUTPUT only when they
# change. The asset table depends on OUTPUT, so it is remade exactly when the folder's contents
# change, whoever changed them, and a file added by hand is caught by the next build.
if(NOT IS_DIRECTORY "${DIR}")
  message(FATAL_ERROR "${DIR} does not exist: the page build has not written it")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${DIR}" "${DIR}/*")
list(SORT files)
set(fingerprint "")
foreach(file IN LISTS files)
  file(SHA256 "${DIR}/${file}" sum)
  string(APPEND fingerprint "${sum} ${file}\n")
endforeach()

set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL fingerprint)
  file(WRITE "${OUTPUT}" "${fingerprint}")
endif()
