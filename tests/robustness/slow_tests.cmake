# Read by ctest after the discovered tests: marks the ones that wait out the
# printer port's time-out, and starts them among the first, so that they do
# not end a run alone.
set(slow_tests ${cdinsert_robustness_tests_TESTS})
list(FILTER slow_tests INCLUDE REGEX "^(SilentPrinter|UnacceptedPrinter)\\.")
if(slow_tests)
  set_tests_properties(${slow_tests} PROPERTIES LABELS slow TIMEOUT 60 COST 1000)
endif()
