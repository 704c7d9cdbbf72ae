# The operation slip: the slip printer, its languages and queues (core), and the drawing
# through Qt's printer with the progress window (screens).
target_sources(orvalinte_core PRIVATE
  conclusion/AdminPrinting.cpp conclusion/AdminPrinting.h
  conclusion/ApplicationPrinter.cpp conclusion/ApplicationPrinter.h
  conclusion/CupsQueues.cpp conclusion/CupsQueues.h
  conclusion/GraphicsPrintBackend.h
  conclusion/ImprimirGeral.cpp conclusion/ImprimirGeral.h
  conclusion/PrintFailure.h
  conclusion/PrintProgress.h
  conclusion/PrintServices.cpp conclusion/PrintServices.h
  conclusion/PrinterLanguage.h
  conclusion/PrinterLanguageTable.cpp conclusion/PrinterLanguageTable.h
  conclusion/RDprint.cpp conclusion/RDprint.h
  conclusion/RawSlipRenderer.cpp conclusion/RawSlipRenderer.h
  conclusion/SemAcento.cpp conclusion/SemAcento.h
  conclusion/SlipRecords.h
  conclusion/TextPage.h
)
target_link_libraries(orvalinte_core PUBLIC cups)

target_sources(orvalinte_ui PRIVATE
  conclusion/PrintProgressWindow.cpp conclusion/PrintProgressWindow.h
  conclusion/QtGraphicsPrintBackend.cpp conclusion/QtGraphicsPrintBackend.h
)
