# Read by ctest after the discovered tests: the test that waits out the first
# byte's 20 seconds starts among the first, so it does not end a run alone.
set(long_tests ${cdinsert_cups_tests_TESTS})
list(FILTER long_tests INCLUDE REGEX "^CupsPort\\.HungSchedulerAtTheDefaultDestinationSaysSo$")
if(long_tests)
  set_tests_properties(${long_tests} PROPERTIES COST 1000)
endif()
