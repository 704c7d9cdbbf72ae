orvalinte_add_test(data_fbconnection SOURCES data/FbConnectionTest.cpp)
orvalinte_add_test(data_units SOURCES data/UnitsTest.cpp)
orvalinte_add_test(data_localstore SOURCES data/LocalStoreTest.cpp)
orvalinte_add_test(data_log SOURCES data/LogTest.cpp)
