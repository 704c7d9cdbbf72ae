# The admin tool as the store's IT runs it: the program itself, in a throw-away install folder.
orvalinte_add_test(admin_tool SOURCES ${CMAKE_CURRENT_LIST_DIR}/AdminToolTest.cpp)
target_compile_definitions(admin_tool PRIVATE ORVALINTE_ADMIN_PROGRAM="$<TARGET_FILE:orvalinte-admin>")
add_dependencies(admin_tool orvalinte-admin)
