# Files of this subsystem: target_sources(orvalinte_core PRIVATE ...) for logic,
# target_sources(orvalinte_ui PRIVATE ...) for screens.

# "Atualizar Sistema": the verified download and launch of the updater program.
target_sources(orvalinte_core PRIVATE
  options/Updater.cpp options/Updater.h
  options/UpdaterSettings.h
)

# Rescue of a back-office document, pre-sale redo and reprint, and the replacement of a
# rescued document that the conclusion runs (kept in conclusion/ beside its caller).
target_sources(orvalinte_core PRIVATE
  options/FixedText.h
  options/DocumentRescue.cpp options/DocumentRescue.h
  options/PreSaleRedo.cpp options/PreSaleRedo.h
  options/PreSaleReprint.cpp options/PreSaleReprint.h
  options/PreSaleSlip.h
  conclusion/RescueReplacement.cpp conclusion/RescueReplacement.h
)

# The options menu and the pre-sale search.
target_sources(orvalinte_ui PRIVATE
  options/OptionsServices.h
  options/DatasetGridModel.cpp options/DatasetGridModel.h
  options/MenuOpcoes.cpp options/MenuOpcoes.h
  options/BuscarPreVenda.cpp options/BuscarPreVenda.h
)

# The salesperson's login: the check (core) and the dialog "Usuário" (screens).
target_sources(orvalinte_core PRIVATE
  options/LoginCheck.cpp options/LoginCheck.h
)
target_sources(orvalinte_ui PRIVATE
  options/Usuario.cpp options/Usuario.h
)
