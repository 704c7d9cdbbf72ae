# A "PD" of 10, 100 and 500 items against the local server, straight and through proxies.
add_executable(bench_conclusion ${CMAKE_CURRENT_LIST_DIR}/conclusion_bench.cpp)
target_link_libraries(bench_conclusion PRIVATE orvalinte_core orvalinte_testsupport)
# N whole stations concluding orders at once against the local server (spread and hot mixes).
add_executable(bench_load ${CMAKE_CURRENT_LIST_DIR}/load_bench.cpp)
target_link_libraries(bench_load PRIVATE orvalinte_core orvalinte_testsupport)
# A long seeded store day of two stations over every flow and fault (the test walks a short one).
add_executable(bench_store_day_walk ${CMAKE_CURRENT_LIST_DIR}/store_day_walk_bench.cpp)
target_link_libraries(bench_store_day_walk PRIVATE orvalinte_core orvalinte_testsupport)
