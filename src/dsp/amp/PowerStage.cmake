# The amplifier's power-stage designers, control tapers and parameter dispatch table:
# pure functions of part values, knob positions and the main rate, computed in double.
# Included by src/dsp/CMakeLists.txt.
add_library(keltor_power_stage STATIC
    ${CMAKE_CURRENT_LIST_DIR}/PowerStageBilinear.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PowerAmpLoopDesign.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpeakerLoadDesign.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PostPhaseInverterDesign.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhaseInverterDesign.cpp
)
target_include_directories(keltor_power_stage PUBLIC "${KELTOR_SRC_DIR}")
target_compile_features(keltor_power_stage PUBLIC cxx_std_20)
target_link_libraries(keltor_power_stage PUBLIC keltor_params PRIVATE keltor_warnings)
