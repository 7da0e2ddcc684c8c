# The amplifier model and its stage models, appended to keltor_dsp.
# Include from src/dsp/CMakeLists.txt after keltor_dsp is defined.
set(_amp_dir "${CMAKE_CURRENT_LIST_DIR}")
target_sources(keltor_dsp PRIVATE
    "${_amp_dir}/C1987XDomains.cpp"
    "${_amp_dir}/C1987XInputNetwork.cpp"
    "${_amp_dir}/C1987XParameterDispatch.cpp"
    "${_amp_dir}/C1987XPhaseInverter.cpp"
    "${_amp_dir}/C1987XPowerAmpLoop.cpp"
    "${_amp_dir}/C1987XPpiNetworks.cpp"
    "${_amp_dir}/C1987XProcessMain.cpp"
    "${_amp_dir}/C1987XSpeakerLoad.cpp"
    "${_amp_dir}/C1987XToneStack.cpp"
    "${_amp_dir}/C1987XVolumeNetworks.cpp"
    "${_amp_dir}/PhaseInverterHalf.cpp"
    "${_amp_dir}/Smoother.cpp"
    "${_amp_dir}/TriodeStage.cpp"
)
# C1987X.cpp may already be listed by the library itself.
get_target_property(_amp_sources keltor_dsp SOURCES)
if(NOT _amp_sources MATCHES "(^|;|/)amp/C1987X\\.cpp(;|$)")
    target_sources(keltor_dsp PRIVATE "${_amp_dir}/C1987X.cpp")
endif()
unset(_amp_sources)
unset(_amp_dir)
