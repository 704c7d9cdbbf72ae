target_sources(orvalinte_core PRIVATE
  app/SessionState.h
  app/MainLabels.h
  app/Interaction.h
)
