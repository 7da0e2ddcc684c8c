# The VST 3 SDK sources that Debian ships inside juce-modules-source-data,
# compiled unmodified into static libraries:
#   vst3sdk          what the plug-in links (interfaces, base, component and
#                    edit-controller base classes, parameters, plug-in view)
#   vst3sdk_hosting  the hosting helper classes and memory stream, for the test host
set(KELTOR_VST3_SDK_DIR
    "/usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK"
    CACHE PATH "Folder holding pluginterfaces/, base/ and public.sdk/ of the VST 3 SDK")

if(NOT EXISTS "${KELTOR_VST3_SDK_DIR}/pluginterfaces/base/funknown.h")
    message(FATAL_ERROR "VST 3 SDK sources not found in ${KELTOR_VST3_SDK_DIR} "
                        "(install juce-modules-source-data: scripts/setup.sh)")
endif()

set(_sdk "${KELTOR_VST3_SDK_DIR}")

add_library(vst3sdk STATIC
    ${_sdk}/pluginterfaces/base/coreiids.cpp
    ${_sdk}/pluginterfaces/base/funknown.cpp
    ${_sdk}/pluginterfaces/base/ustring.cpp
    ${_sdk}/base/source/baseiids.cpp
    ${_sdk}/base/source/fobject.cpp
    ${_sdk}/base/source/fstring.cpp
    ${_sdk}/base/source/fdebug.cpp
    ${_sdk}/base/source/updatehandler.cpp
    ${_sdk}/base/thread/source/flock.cpp
    ${_sdk}/public.sdk/source/common/pluginview.cpp
    ${_sdk}/public.sdk/source/common/memorystream.cpp
    ${_sdk}/public.sdk/source/vst/vstbus.cpp
    ${_sdk}/public.sdk/source/vst/vstcomponent.cpp
    ${_sdk}/public.sdk/source/vst/vstcomponentbase.cpp
    ${_sdk}/public.sdk/source/vst/vsteditcontroller.cpp
    ${_sdk}/public.sdk/source/vst/vstinitiids.cpp
    ${_sdk}/public.sdk/source/vst/vstparameters.cpp)

add_library(vst3sdk_hosting STATIC
    ${_sdk}/public.sdk/source/vst/hosting/hostclasses.cpp
    ${_sdk}/public.sdk/source/vst/hosting/pluginterfacesupport.cpp)

foreach(_lib vst3sdk vst3sdk_hosting)
    set_target_properties(${_lib} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    # Third-party code: built as shipped, its warnings are not ours.
    target_compile_options(${_lib} PRIVATE -w)
    # RELEASE/NDEBUG: the copy's printf-style wide-string helpers assert on Linux otherwise.
    target_compile_definitions(${_lib} PUBLIC RELEASE=1 NDEBUG=1)
    target_include_directories(${_lib} SYSTEM PUBLIC "${_sdk}")
endforeach()
target_link_libraries(vst3sdk PUBLIC Threads::Threads)
target_link_libraries(vst3sdk_hosting PUBLIC vst3sdk)
