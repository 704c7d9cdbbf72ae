# Tests of the operation slip. The CUPS tests start their own scheduler through
# scripts/cups-test-env.sh and skip only when cupsd is not installed.
orvalinte_add_test(conclusion_slip_content
  SOURCES conclusion/test_slip_content.cpp)
orvalinte_add_test(conclusion_slip_cups
  SOURCES conclusion/test_slip_cups.cpp conclusion/CupsTestServer.cpp conclusion/CupsTestServer.h
)
orvalinte_add_test(conclusion_slip_graphics GUI
  SOURCES conclusion/test_slip_graphics.cpp conclusion/CupsTestServer.cpp conclusion/CupsTestServer.h
)
