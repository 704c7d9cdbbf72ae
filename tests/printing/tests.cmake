# Tests of the operation slip. The CUPS tests start their own scheduler through
# scripts/cups-test-env.sh and skip only when cupsd is not installed.
orvalinte_add_test(conclusion_slip_content
  SOURCES printing/test_slip_content.cpp)
orvalinte_add_test(conclusion_slip_cups CUPS
  SOURCES printing/test_slip_cups.cpp printing/CupsTestServer.cpp printing/CupsTestServer.h
)
orvalinte_add_test(conclusion_slip_graphics CUPS GUI
  SOURCES printing/test_slip_graphics.cpp printing/CupsTestServer.cpp printing/CupsTestServer.h
)
