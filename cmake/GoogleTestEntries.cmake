# GoogleTest programs as CTest entries, one per test, in the `unit` tier: they need no display.
# A folder adds its own tier with its LABELS directory property (tests/win32_resources, and every test of
# the cross build, which runs under Wine).
include_guard(GLOBAL)
include(GoogleTest)

# horalia_gtest(<target> [<gtest_discover_tests option>...])
function(horalia_gtest target)
  cmake_parse_arguments(arg "" "" "PROPERTIES" ${ARGN})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 ${arg_UNPARSED_ARGUMENTS}
    PROPERTIES LABELS unit ${arg_PROPERTIES})
endfunction()
