# Files of this subsystem: target_sources(orvalinte_core PRIVATE ...) for logic,
# target_sources(orvalinte_ui PRIVATE ...) for screens.

# "Atualizar Sistema": the verified download and launch of the updater program.
target_sources(orvalinte_core PRIVATE
  options/Updater.cpp options/Updater.h
  options/UpdaterSettings.h
)
