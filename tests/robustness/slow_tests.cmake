# Read by ctest after the discovered tests: marks the ones that wait out the
# printer port's time-out.
set(slow_tests ${cdinsert_robustness_tests_TESTS})
list(FILTER slow_tests INCLUDE REGEX "^(SilentPrinter|UnacceptedPrinter)\\.")
if(slow_tests)
  set_tests_properties(${slow_tests} PROPERTIES LABELS slow TIMEOUT 60)
endif()
