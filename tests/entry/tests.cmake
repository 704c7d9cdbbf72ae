# Item entry: the core against real databases, and the price table on the offscreen platform.
orvalinte_add_test(entry_item_entry SOURCES ${CMAKE_CURRENT_LIST_DIR}/ItemEntryTest.cpp)
orvalinte_add_test(entry_product_search SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProductSearchTest.cpp)
orvalinte_add_test(entry_price_table SOURCES ${CMAKE_CURRENT_LIST_DIR}/PriceTableTest.cpp)
orvalinte_add_test(entry_tab_precos SOURCES ${CMAKE_CURRENT_LIST_DIR}/TabPrecosTest.cpp GUI)
