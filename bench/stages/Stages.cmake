# Noise gate, cabinet, stereo spread and room: samples per second, float and double.
if(TARGET keltor_dsp)
    add_executable(keltor_bench_stages ${CMAKE_CURRENT_LIST_DIR}/StagesBench.cpp)
    target_link_libraries(keltor_bench_stages PRIVATE keltor_dsp keltor_warnings benchmark::benchmark_main)
endif()
