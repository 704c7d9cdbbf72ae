# orvalinte_add_test(...) calls for this subsystem.
orvalinte_add_test(clients_comum SOURCES ${CMAKE_CURRENT_LIST_DIR}/ComumTest.cpp)
orvalinte_add_test(clients_validador_ie SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ValidadorIETest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IeGenerator.cpp ${CMAKE_CURRENT_LIST_DIR}/IeGenerator.h)
orvalinte_add_test(clients_admin_documents SOURCES ${CMAKE_CURRENT_LIST_DIR}/AdminDocumentsTest.cpp)

# Postal-code service client and wait window.
orvalinte_add_test(clients_cepwsAddress SOURCES ${CMAKE_CURRENT_LIST_DIR}/cepwsAddressTest.cpp)
orvalinte_add_test(clients_cepws SOURCES ${CMAKE_CURRENT_LIST_DIR}/cepwsTest.cpp)
orvalinte_add_test(clients_MensagemEspera SOURCES ${CMAKE_CURRENT_LIST_DIR}/MensagemEsperaTest.cpp GUI)

# Client search and registration against a real back office.
orvalinte_add_test(clients_search SOURCES ${CMAKE_CURRENT_LIST_DIR}/LocalizarClientesSearchTest.cpp)
orvalinte_add_test(clients_registration SOURCES ${CMAKE_CURRENT_LIST_DIR}/CadClientesRecorderTest.cpp)
orvalinte_add_test(clients_screens SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClientScreensTest.cpp GUI)
orvalinte_add_test(clients_log SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClientsLogTest.cpp)
