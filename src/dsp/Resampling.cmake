# Real FFT, FFT convolver, resamplers with their kernels and set-up, and the shelving
# sections: standalone DSP blocks on FFTW3 (double and single precision). Included from
# src/dsp/CMakeLists.txt.
# FFTW is linked statically: the module gets a private FFTW whose planner no other
# plug-in in the host touches, and which it can free completely when it unloads.
find_path(KELTOR_FFTW3_INCLUDE_DIR fftw3.h REQUIRED)
find_library(KELTOR_FFTW3_STATIC NAMES libfftw3.a REQUIRED)
find_library(KELTOR_FFTW3F_STATIC NAMES libfftw3f.a REQUIRED)

add_library(keltor_dsp_resampling STATIC
    ${CMAKE_CURRENT_LIST_DIR}/core/RealFft.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/FftConvolver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/VectorPath.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stages/ResamplerFirTables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stages/Resampler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stages/ResamplerSetup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stages/ShelvingFilter.cpp
)
target_include_directories(keltor_dsp_resampling PUBLIC "${KELTOR_SRC_DIR}")
target_compile_features(keltor_dsp_resampling PUBLIC cxx_std_20)
target_include_directories(keltor_dsp_resampling SYSTEM PRIVATE "${KELTOR_FFTW3_INCLUDE_DIR}")
target_link_libraries(keltor_dsp_resampling
    PUBLIC "${KELTOR_FFTW3_STATIC}" "${KELTOR_FFTW3F_STATIC}" m
    PRIVATE keltor_warnings)
