# Benchmarks of the preamp network designers: the cost of a full redesign (every
# input, volume and mixer network and the tone stack) and of each designer family,
# at every main-domain rate. Included from bench/CMakeLists.txt.
if(TARGET keltor_networks)
    find_package(benchmark REQUIRED)
    add_executable(keltor_bench_networks "${CMAKE_CURRENT_LIST_DIR}/NetworkRedesignBench.cpp")
    target_link_libraries(keltor_bench_networks PRIVATE keltor_networks keltor_warnings benchmark::benchmark)
endif()
