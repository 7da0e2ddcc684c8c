# The plug-in as a DAW runs it: the built bundle loaded through the test host, timed
# per block (real-time factor by block size and host rate) and per call (the worst
# process() call in thread CPU time while parameters, presets and structural settings
# change). --bundle=PATH times another build of the bundle; bench/bundle/stage-split.sh
# splits the time of the default chain among its stages.
if(TARGET keltor_host)
    find_package(benchmark REQUIRED)
    add_executable(keltor_bench_bundle ${CMAKE_CURRENT_LIST_DIR}/BundleBench.cpp)
    target_include_directories(keltor_bench_bundle PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_compile_definitions(keltor_bench_bundle PRIVATE KELTOR_BUNDLE_PATH="${KELTOR_BUNDLE_DIR}")
    target_link_libraries(keltor_bench_bundle PRIVATE keltor_host keltor_params keltor_warnings benchmark::benchmark)
    add_dependencies(keltor_bench_bundle Keltor)
endif()
