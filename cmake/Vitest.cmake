# Vitest runs as CTest entries: a whole project of vitest.config.ts, or one file of it.
include_guard(GLOBAL)
find_program(NPX_EXECUTABLE npx REQUIRED)

# horalia_vitest(<test> <project> [FILE <test file>] [ENVIRONMENT <VAR=value>...] [LABELS <label>...])
function(horalia_vitest name project)
  cmake_parse_arguments(arg "" "FILE" "ENVIRONMENT;LABELS" ${ARGN})
  # A whole project may have no tests yet; a named file must have some.
  if(arg_FILE)
    set(selection ${arg_FILE})
  else()
    set(selection --passWithNoTests)
  endif()
  # The dot reporter keeps a passing run to a line, so a failure's details lead the output.
  add_test(NAME ${name}
    COMMAND ${NPX_EXECUTABLE} vitest run --project ${project} --reporter=dot ${selection}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  # The tiers of the folder and those above it too (their LABELS directory property): CTest gives
  # those only to tests that run in their build folder, and these run at the top of the tree.
  set(labels ${arg_LABELS})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  while(folder)
    get_property(folder_labels DIRECTORY ${folder} PROPERTY LABELS)
    list(APPEND labels ${folder_labels})
    get_property(folder DIRECTORY ${folder} PROPERTY PARENT_DIRECTORY)
  endwhile()
  list(REMOVE_DUPLICATES labels)
  # Each list stays one property value: passed on flat, its entries would pair up as properties.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}" LABELS "${labels}")
endfunction()
