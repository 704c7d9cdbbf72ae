# Files of this subsystem: target_sources(orvalinte_core PRIVATE ...) for logic,
# target_sources(orvalinte_ui PRIVATE ...) for screens.
target_sources(orvalinte_core PRIVATE
  clients/Comum.h clients/Comum.cpp
  clients/ValidadorIE.h clients/ValidadorIE.cpp
  clients/AdminDocuments.h clients/AdminDocuments.cpp
)

# Postal-code service client (cepws) and the wait window (MensagemEspera).
target_sources(orvalinte_core PRIVATE
  clients/cepws.cpp clients/cepws.h
  clients/cepwsAddress.cpp clients/cepwsAddress.h
  clients/cepwsAdmin.cpp clients/cepwsAdmin.h
  clients/cepwsError.h
  clients/cepwsSettings.h
)
target_sources(orvalinte_ui PRIVATE
  clients/MensagemEspera.cpp clients/MensagemEspera.h
  clients/MensagemEsperaIndicator.cpp clients/MensagemEsperaIndicator.h
  clients/MensagemEsperaScope.cpp clients/MensagemEsperaScope.h
)
