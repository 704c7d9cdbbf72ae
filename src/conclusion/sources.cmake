# Files of this subsystem: target_sources(orvalinte_core PRIVATE ...) for logic,
# target_sources(orvalinte_ui PRIVATE ...) for screens.
include(${CMAKE_CURRENT_LIST_DIR}/printing.cmake)
