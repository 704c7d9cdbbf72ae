# orvalinte_add_test(...) calls for this subsystem.

# The conclusion: flow, records, faults and two stations at once, against the test server.
orvalinte_add_test(conclusion_flow SOURCES conclusion/ConclusionFlowTest.cpp)
orvalinte_add_test(conclusion_records SOURCES conclusion/ConclusionRecordsTest.cpp)
orvalinte_add_test(conclusion_faults SOURCES conclusion/ConclusionFaultTest.cpp)
orvalinte_add_test(conclusion_concurrency SOURCES conclusion/ConclusionConcurrencyTest.cpp)
orvalinte_add_test(conclusion_login_dialogs GUI SOURCES conclusion/LoginTest.cpp)
orvalinte_add_test(conclusion_rescue SOURCES conclusion/RescueConclusionTest.cpp)
orvalinte_add_test(conclusion_batch_equivalence SOURCES conclusion/ConclusionBatchEquivalenceTest.cpp)
orvalinte_add_test(conclusion_real_use SOURCES conclusion/ConclusionRealUseTest.cpp)
# The slip printer failing after a real conclusion (needs the test server and cupsd).
orvalinte_add_test(conclusion_print_failure
  SOURCES conclusion/ConclusionPrintFailureTest.cpp)
