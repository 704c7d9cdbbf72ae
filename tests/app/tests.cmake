orvalinte_add_test(app_startup SOURCES app/StartupTest.cpp)
orvalinte_add_test(app_modulo_dados SOURCES app/ModuloDadosTest.cpp)
orvalinte_add_test(app_menu_principal SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuPrincipalTest.cpp GUI)
