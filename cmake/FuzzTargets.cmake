# libFuzzer targets as CTest entries: a bounded run each, in the `fuzz` tier.
include_guard(GLOBAL)

# horalia_fuzzer(<target> <source>... LIBRARIES <library>...)
# The folder holds the seeds (fuzz_seeds/) and the dictionary (fuzz.dict). New inputs go to the
# build folder's corpus; the seeds in the source tree are only read.
function(horalia_fuzzer target)
  cmake_parse_arguments(arg "" "" "LIBRARIES" ${ARGN})
  add_executable(${target} ${arg_UNPARSED_ARGUMENTS})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES})
  horalia_warnings(${target})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${target}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${target}
    COMMAND ${target} -max_total_time=60 -timeout=10 -rss_limit_mb=4096
            -dict=${CMAKE_CURRENT_SOURCE_DIR}/fuzz.dict
            ${corpus} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_seeds)
  # The long ones start first (COST): a minute of fuzzing each.
  set_tests_properties(${target} PROPERTIES LABELS "fuzz;slow" COST 60 TIMEOUT 180)
endfunction()
