target_sources(orvalinte_core PRIVATE
  app/Configuration.cpp app/Configuration.h
  app/AdminSetup.cpp app/AdminSetup.h
  app/DeclaredColumns.cpp app/DeclaredColumns.h
  app/ErrorText.h
  app/InstallPaths.cpp app/InstallPaths.h
  app/MessageError.h
  app/Interaction.h
  app/MainLabels.h
  app/ModuloDados.cpp app/ModuloDados.h
  app/ModuloDados_SQLite.cpp app/ModuloDados_SQLite.h
  app/Numbers.cpp app/Numbers.h
  app/SessionState.h
  app/Settings.h
  app/Station.cpp app/Station.h
)
target_sources(orvalinte_ui PRIVATE
  app/ChromeDialog.cpp app/ChromeDialog.h
  app/Colors.h
  app/WidgetLook.h
  app/HoverPanel.cpp app/HoverPanel.h
  app/MenuPrincipal.cpp app/MenuPrincipal.h
  app/ModuloDados_Comum.cpp app/ModuloDados_Comum.h
  app/PictureButton.cpp app/PictureButton.h
  app/Transparencia.cpp app/Transparencia.h
  app/WidgetInteraction.cpp app/WidgetInteraction.h
)
