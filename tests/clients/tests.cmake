# orvalinte_add_test(...) calls for this subsystem.

# Postal-code service client and wait window.
orvalinte_add_test(clients_cepwsAddress SOURCES ${CMAKE_CURRENT_LIST_DIR}/cepwsAddressTest.cpp)
orvalinte_add_test(clients_cepws SOURCES ${CMAKE_CURRENT_LIST_DIR}/cepwsTest.cpp)
orvalinte_add_test(clients_MensagemEspera SOURCES ${CMAKE_CURRENT_LIST_DIR}/MensagemEsperaTest.cpp GUI)
