# orvalinte_add_test(...) calls for this subsystem.
include(${CMAKE_CURRENT_LIST_DIR}/printing.cmake)
