# orvalinte_add_test(...) calls for this subsystem.

# The conclusion: flow, records, faults and two stations at once, against the test server.
orvalinte_add_test(conclusion_flow SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConclusionFlowTest.cpp)
orvalinte_add_test(conclusion_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConclusionRecordsTest.cpp)
orvalinte_add_test(conclusion_faults SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConclusionFaultTest.cpp)
orvalinte_add_test(conclusion_concurrency SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConclusionConcurrencyTest.cpp)
orvalinte_add_test(conclusion_rescue SOURCES ${CMAKE_CURRENT_LIST_DIR}/RescueConclusionTest.cpp)
# The replacement of a rescued document inside the conclusion's transaction.
orvalinte_add_test(conclusion_rescue_replacement SOURCES ${CMAKE_CURRENT_LIST_DIR}/RescueReplacementTest.cpp)
orvalinte_add_test(conclusion_batch_equivalence SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConclusionBatchEquivalenceTest.cpp)
orvalinte_add_test(conclusion_real_use SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConclusionRealUseTest.cpp)
# The operation-type dialog, offscreen.
orvalinte_add_test(conclusion_tipo_op GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/TipoOPTest.cpp)
# The slip printer failing after a real conclusion (needs the test server and cupsd).
orvalinte_add_test(conclusion_print_failure SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConclusionPrintFailureTest.cpp)
orvalinte_add_test(conclusion_log SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConclusionLogTest.cpp)
# A seeded random day of two stations over every flow and fault, the back office checked after each step.
orvalinte_add_test(conclusion_store_day_walk SOURCES ${CMAKE_CURRENT_LIST_DIR}/StoreDayWalkTest.cpp)
orvalinte_add_test(conclusion_rescued_document_changed SOURCES ${CMAKE_CURRENT_LIST_DIR}/RescuedDocumentChangedTest.cpp)
# The progress window's "Cancelar" while a call to the server waits long, offscreen.
orvalinte_add_test(conclusion_progress_window GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConclusionProgressWindowTest.cpp)
