orvalinte_add_test(app_menu_principal SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuPrincipalTest.cpp GUI)
orvalinte_add_test(app_background_wait SOURCES ${CMAKE_CURRENT_LIST_DIR}/BackgroundWaitTest.cpp GUI)
orvalinte_add_test(app_broken_environment SOURCES ${CMAKE_CURRENT_LIST_DIR}/BrokenEnvironmentTest.cpp GUI)
orvalinte_add_test(app_long_flow_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/LongFlowInputTest.cpp GUI)
