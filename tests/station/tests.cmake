orvalinte_add_test(station_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupTest.cpp)
orvalinte_add_test(station_modulo_dados SOURCES ${CMAKE_CURRENT_LIST_DIR}/ModuloDadosTest.cpp)
orvalinte_add_test(station_units SOURCES ${CMAKE_CURRENT_LIST_DIR}/UnitsTest.cpp)
orvalinte_add_test(station_regional_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/RegionalSettingsTest.cpp)
orvalinte_add_test(station_declared_columns SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeclaredColumnsTest.cpp)
orvalinte_add_test(station_local_store SOURCES ${CMAKE_CURRENT_LIST_DIR}/LocalStoreTest.cpp)
orvalinte_add_test(station_column_widths SOURCES ${CMAKE_CURRENT_LIST_DIR}/ColumnWidthsTest.cpp)
# The servers go away and come back while the station runs.
orvalinte_add_test(station_link_return SOURCES ${CMAKE_CURRENT_LIST_DIR}/LinkReturnTest.cpp)
