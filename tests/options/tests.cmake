# orvalinte_add_test(...) calls for this subsystem.

# "Atualizar Sistema": verified download of the updater program.
orvalinte_add_test(options_Updater SOURCES ${CMAKE_CURRENT_LIST_DIR}/UpdaterTest.cpp)

# Rescue, pre-sale redo and reprint, against Firebird.
orvalinte_add_test(options_rescue SOURCES ${CMAKE_CURRENT_LIST_DIR}/RescueTest.cpp)
orvalinte_add_test(options_redo SOURCES ${CMAKE_CURRENT_LIST_DIR}/PreSaleRedoTest.cpp)
orvalinte_add_test(options_presale_search SOURCES ${CMAKE_CURRENT_LIST_DIR}/PreSaleSearchTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreSaleDayTest.h)

# The options menu, the pre-sale search and the login (its check and its dialog), offscreen.
orvalinte_add_test(options_menu GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuOpcoesTest.cpp)
orvalinte_add_test(options_search GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/BuscarPreVendaTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreSaleDayTest.h)
orvalinte_add_test(options_login GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/LoginTest.cpp)
orvalinte_add_test(options_redo_voucher_lines SOURCES ${CMAKE_CURRENT_LIST_DIR}/RedoVoucherLinesTest.cpp)
