# Resamplers in every configuration and the convolver in both forms, samples per second.
if(TARGET keltor_dsp_resampling)
    add_executable(keltor_bench_resampling ${CMAKE_CURRENT_LIST_DIR}/ResamplingBench.cpp)
    target_link_libraries(keltor_bench_resampling PRIVATE keltor_dsp_resampling keltor_warnings benchmark::benchmark_main)
endif()
