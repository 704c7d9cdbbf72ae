# orvalinte_add_test(...) calls for this subsystem.

# "Atualizar Sistema": verified download of the updater program.
orvalinte_add_test(options_Updater SOURCES ${CMAKE_CURRENT_LIST_DIR}/UpdaterTest.cpp)
