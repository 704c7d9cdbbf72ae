# Tests of the operation slip. The CUPS tests start their own scheduler through
# scripts/cups-test-env.sh and skip only when cupsd is not installed.
# Qt's image classes write the test logos (the core reads them with its own reader).
orvalinte_add_test(conclusion_slip_content
  SOURCES printing/test_slip_content.cpp printing/LogoDecoder.cpp printing/LogoDecoder.h
  LIBS Qt6::Gui)
orvalinte_add_test(conclusion_slip_cups
  SOURCES printing/test_slip_cups.cpp
    printing/LogoDecoder.cpp printing/LogoDecoder.h
  LIBS Qt6::Gui
)
orvalinte_add_test(conclusion_slip_graphics GUI
  SOURCES printing/test_slip_graphics.cpp
    printing/LogoDecoder.cpp printing/LogoDecoder.h
)
if(TARGET conclusion_slip_graphics)
  # The admin tool itself is run too: its print-test draws through Qt's printer.
  add_dependencies(conclusion_slip_graphics orvalinte-admin)
  target_compile_definitions(conclusion_slip_graphics PRIVATE ORVALINTE_ADMIN="$<TARGET_FILE:orvalinte-admin>")
endif()
