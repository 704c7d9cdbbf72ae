# Files of this subsystem: target_sources(orvalinte_core PRIVATE ...) for logic,
# target_sources(orvalinte_ui PRIVATE ...) for screens.
include(${CMAKE_CURRENT_LIST_DIR}/printing.cmake)

# The conclusion: its flow, the stock pass and the recorders (core); the operation-type
# dialog and what the main screen shows while a conclusion runs (screens).
target_sources(orvalinte_core PRIVATE
  conclusion/CfopMask.cpp conclusion/CfopMask.h
  conclusion/ClientRow.h
  conclusion/Conclusao.cpp conclusion/Conclusao.h
  conclusion/ConclusionStatements.cpp conclusion/ConclusionStatements.h
  conclusion/OperationCodes.cpp conclusion/OperationCodes.h
  conclusion/PreSaleRecorder.cpp conclusion/PreSaleRecorder.h
  conclusion/RecordedOperation.h
  conclusion/SaleDocumentRecorder.cpp conclusion/SaleDocumentRecorder.h
  conclusion/StockMovementRecorder.cpp conclusion/StockMovementRecorder.h
  conclusion/StockPass.cpp conclusion/StockPass.h
  app/Clock.h
)
target_sources(orvalinte_ui PRIVATE
  conclusion/ConclusionInputBlocker.cpp conclusion/ConclusionInputBlocker.h
  conclusion/ConclusionProgressWindow.cpp conclusion/ConclusionProgressWindow.h
  conclusion/TipoOP.cpp conclusion/TipoOP.h
)
