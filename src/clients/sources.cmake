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

# Client search and registration: the searches, checks, writes and postal-code lookup
# in the core; the two screens and their entry fields above them.
target_sources(orvalinte_core PRIVATE
  clients/MaskedText.h clients/MaskedText.cpp
  clients/LocalizarClientesSearch.h clients/LocalizarClientesSearch.cpp
  clients/CadClientesAddress.h clients/CadClientesEntry.h
  clients/CadClientesChecks.h clients/CadClientesChecks.cpp
  clients/CadClientesRecorder.h clients/CadClientesRecorder.cpp
  clients/CadClientesCepLookup.h clients/CadClientesCepLookup.cpp
)
target_sources(orvalinte_ui PRIVATE
  clients/UpperCaseValidator.h clients/UpperCaseValidator.cpp
  clients/MaskEdit.h clients/MaskEdit.cpp
  clients/LocalizarClientesModel.h clients/LocalizarClientesModel.cpp
  clients/LocalizarClientes.h clients/LocalizarClientes.cpp
  clients/CadClientes.h clients/CadClientes.cpp
)
