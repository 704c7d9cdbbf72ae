# Tests of the operation slip. The CUPS tests start their own scheduler through
# scripts/cups-test-env.sh and skip only when cupsd is not installed.
# Qt's image classes write the test logos (the core reads them with its own reader).
set(PRINTING_LOGOS ${CMAKE_CURRENT_LIST_DIR}/LogoDecoder.cpp ${CMAKE_CURRENT_LIST_DIR}/LogoDecoder.h
  ${CMAKE_CURRENT_LIST_DIR}/SlipSample.h)
orvalinte_add_test(printing_slip_content SOURCES ${CMAKE_CURRENT_LIST_DIR}/SlipContentTest.cpp ${PRINTING_LOGOS}
  LIBS Qt6::Gui)
orvalinte_add_test(printing_slip_cups SOURCES ${CMAKE_CURRENT_LIST_DIR}/SlipCupsTest.cpp ${PRINTING_LOGOS}
  LIBS Qt6::Gui)
orvalinte_add_test(printing_slip_graphics GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/SlipGraphicsTest.cpp
  ${PRINTING_LOGOS})
if(TARGET printing_slip_graphics)
  # The admin tool itself is run too: its print-test draws through Qt's printer.
  add_dependencies(printing_slip_graphics orvalinte-admin)
  target_compile_definitions(printing_slip_graphics PRIVATE ORVALINTE_ADMIN="$<TARGET_FILE:orvalinte-admin>")
endif()
