# Files of this subsystem: target_sources(orvalinte_core PRIVATE ...) for logic,
# target_sources(orvalinte_ui PRIVATE ...) for screens.

# "Atualizar Sistema": the verified download and launch of the updater program.
target_sources(orvalinte_core PRIVATE
  options/Updater.cpp options/Updater.h
  options/UpdaterSettings.h
)

# The salesperson's login: the check (core) and the dialog "Usuário" (screens).
target_sources(orvalinte_core PRIVATE
  options/LoginCheck.cpp options/LoginCheck.h
)
target_sources(orvalinte_ui PRIVATE
  options/Usuario.cpp options/Usuario.h
)
