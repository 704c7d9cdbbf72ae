orvalinte_add_test(app_menu_principal SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuPrincipalTest.cpp GUI)
orvalinte_add_test(app_background_wait SOURCES ${CMAKE_CURRENT_LIST_DIR}/BackgroundWaitTest.cpp GUI)
orvalinte_add_test(app_broken_environment SOURCES ${CMAKE_CURRENT_LIST_DIR}/BrokenEnvironmentTest.cpp GUI)
orvalinte_add_test(app_long_flow_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/LongFlowInputTest.cpp GUI)
# The built station and admin tool, run as the desktop session would.
orvalinte_add_test(app_shutdown SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShutdownTest.cpp)
target_compile_definitions(app_shutdown PRIVATE ORVALINTE_STATION_BIN="$<TARGET_FILE:orvalinte>"
  ORVALINTE_ADMIN_BIN="$<TARGET_FILE:orvalinte-admin>")
add_dependencies(app_shutdown orvalinte orvalinte-admin)
orvalinte_add_test(app_qt_translations SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtTranslationsTest.cpp GUI)
