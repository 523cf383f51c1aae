# The unit test programs of the Windows build run under Wine (the toolchain
# file makes Wine their emulator), one after the other in one prefix made
# ready once for all of them: a fresh prefix costs 10-20 s of wineboot.
set(VEL_UNIT_TEST_PREFIX ${CMAKE_BINARY_DIR}/wine-unit-tests)
set(prefix_script ${CMAKE_CURRENT_LIST_DIR}/unit_tests_prefix.sh)
add_test(NAME unit-wine-prefix-make COMMAND bash ${prefix_script} make ${VEL_UNIT_TEST_PREFIX})
add_test(NAME unit-wine-prefix-remove COMMAND bash ${prefix_script} remove ${VEL_UNIT_TEST_PREFIX})
set_tests_properties(unit-wine-prefix-make PROPERTIES FIXTURES_SETUP wine-unit-prefix RUN_SERIAL TRUE)
set_tests_properties(unit-wine-prefix-remove PROPERTIES FIXTURES_CLEANUP wine-unit-prefix RUN_SERIAL TRUE)
# The prefix's Wine server is shared: one program at a time.
set_tests_properties(${VEL_UNIT_TESTS} PROPERTIES
  FIXTURES_REQUIRED wine-unit-prefix RUN_SERIAL TRUE TIMEOUT 900
  ENVIRONMENT "WINEPREFIX=${VEL_UNIT_TEST_PREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
