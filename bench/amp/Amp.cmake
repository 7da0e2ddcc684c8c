# Benchmarks of the amplifier model: processMain per oversampled sample for each
# channel mode, a circuit rebuild and the main-domain rate set-up at every main rate.
# Include from bench/CMakeLists.txt (needs keltor_dsp and Google Benchmark).
if(TARGET keltor_dsp)
    find_package(benchmark REQUIRED)
    add_executable(keltor_bench_amp "${CMAKE_CURRENT_LIST_DIR}/AmpCircuitBench.cpp")
    target_link_libraries(keltor_bench_amp PRIVATE keltor_dsp keltor_warnings benchmark::benchmark)
endif()
