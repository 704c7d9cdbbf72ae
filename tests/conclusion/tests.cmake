# orvalinte_add_test(...) calls for this subsystem.

# The conclusion: flow, records, faults and two stations at once, against the test server.
orvalinte_add_test(conclusion_flow FIREBIRD SOURCES conclusion/ConclusionFlowTest.cpp)
orvalinte_add_test(conclusion_records FIREBIRD SOURCES conclusion/ConclusionRecordsTest.cpp)
orvalinte_add_test(conclusion_faults FIREBIRD SOURCES conclusion/ConclusionFaultTest.cpp)
orvalinte_add_test(conclusion_concurrency FIREBIRD SOURCES conclusion/ConclusionConcurrencyTest.cpp)
orvalinte_add_test(conclusion_login_dialogs FIREBIRD GUI SOURCES conclusion/LoginTest.cpp)
orvalinte_add_test(conclusion_rescue FIREBIRD SOURCES conclusion/RescueConclusionTest.cpp)
orvalinte_add_test(conclusion_real_use FIREBIRD SOURCES conclusion/ConclusionRealUseTest.cpp)
