# Files of this subsystem: target_sources(orvalinte_core PRIVATE ...) for logic,
# target_sources(orvalinte_ui PRIVATE ...) for screens.
target_sources(orvalinte_core PRIVATE
  clients/Comum.h clients/Comum.cpp
  clients/ValidadorIE.h clients/ValidadorIE.cpp
  clients/AdminDocuments.h clients/AdminDocuments.cpp
)
