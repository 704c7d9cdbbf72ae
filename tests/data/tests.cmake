orvalinte_add_test(data_fbconnection SOURCES ${CMAKE_CURRENT_LIST_DIR}/FbConnectionTest.cpp)
orvalinte_add_test(data_units SOURCES ${CMAKE_CURRENT_LIST_DIR}/UnitsTest.cpp)
orvalinte_add_test(data_log SOURCES ${CMAKE_CURRENT_LIST_DIR}/LogTest.cpp)
