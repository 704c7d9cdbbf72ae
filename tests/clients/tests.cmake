# orvalinte_add_test(...) calls for this subsystem.
orvalinte_add_test(clients_comum SOURCES ${CMAKE_CURRENT_LIST_DIR}/ComumTest.cpp)
orvalinte_add_test(clients_validador_ie SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ValidadorIETest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IeGenerator.cpp ${CMAKE_CURRENT_LIST_DIR}/IeGenerator.h)
orvalinte_add_test(clients_admin_documents SOURCES ${CMAKE_CURRENT_LIST_DIR}/AdminDocumentsTest.cpp)
