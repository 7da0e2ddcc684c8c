// What the processor does to the engine of the current sample size: clearing
// it, storing values and pushing them in, loading a handed-over state or a
// factory preset, and publishing what the main thread reads. Whoever owns the
// engine runs these (the audio thread while active, else the main thread); none
// of them allocates, locks or throws.
#include "processor/Processor.h"

#include "dsp/engine/RunFlags.h"
#include "processor/LatencyInSamples.h"
#include "processor/ParameterIntake.h"

namespace Steinberg {
namespace Vst {

template <typename T>
void Processor::clearAndReportLatency(keltor::CKeltorDSP<T>& engine) noexcept
{
    engine.applyPendingChanges();
    engine.resetStageStates();
    publishLatency(engine);
    runFlags |= keltor::RunFlags::ChainIdle;
}

template <typename T>
void Processor::storeAndApply(keltor::CKeltorDSP<T>& engine, int32 id, double plain) noexcept
{
    double& stored = values[static_cast<size_t>(id)];
    if (stored == plain) {
        return;
    }
    stored = plain;
    valuesChanged = true;
    engine.applyParameter(id);
}

template <typename T>
void Processor::applyState(keltor::CKeltorDSP<T>& engine, const keltor::PlainValues& state) noexcept
{
    for (int32 id = 1; id < keltor::kParameterCount; ++id) {
        values[static_cast<size_t>(id)] = state[static_cast<size_t>(id)];
        engine.applyParameter(id);
    }
    valuesChanged = true;
}

template <typename T>
void Processor::applyHandOver(keltor::CKeltorDSP<T>& engine, const keltor::HandOverRequest& request) noexcept
{
    if (request.clearBefore && engine.isSetUp()) {
        clearAndReportLatency(engine);
    }
    if (request.hasState) {
        applyState(engine, request.state);
    }
    // Settings chosen after the state: only their own values, so whatever this thread
    // changed meanwhile stays.
    for (int32 index = 0; index < keltor::kSettingCount; ++index) {
        if ((request.settingMask & (uint32 {1} << index)) != 0) {
            storeAndApply(engine, keltor::kFirstSettingId + index, request.settings[static_cast<size_t>(index)]);
        }
    }
    if (request.serial > takenSerial) {
        takenSerial = request.serial;
        valuesChanged = true;
    }
    if (request.clearAfter && engine.isSetUp()) {
        clearAndReportLatency(engine);
    }
}

template <typename T>
void Processor::onParameterChange(keltor::CKeltorDSP<T>& engine, ParamID id, ParamValue value) noexcept
{
    const keltor::ParameterIntake intake = keltor::interpretParameterChange(id, value);
    switch (intake.action) {
    case keltor::ParameterIntake::Action::SetValue:
        storeAndApply(engine, intake.id, intake.plain);
        break;
    case keltor::ParameterIntake::Action::LoadPreset:
        loadFactoryPreset(engine, intake.preset);
        break;
    case keltor::ParameterIntake::Action::Ignore:
        break;
    }
}

template <typename T>
void Processor::loadFactoryPreset(keltor::CKeltorDSP<T>& engine, int32 preset) noexcept
{
    values[keltor::FactoryPreset] = preset;
    valuesChanged = true;
    for (int32 id = 1; id < keltor::kAudioParameterCount; ++id) {
        if (keltor::isPresetParameter(id)) {
            storeAndApply(engine, id, keltor::presetValue(preset, id));
        }
    }
}

template <typename T>
void Processor::pushAllValues(keltor::CKeltorDSP<T>& engine) noexcept
{
    for (int32 id = 1; id < keltor::kParameterCount; ++id) {
        engine.applyParameter(id);
    }
}

template <typename T>
void Processor::publish(keltor::CKeltorDSP<T>& engine) noexcept
{
    if (valuesChanged) {
        publishedValues.store(values, takenSerial);
        valuesChanged = false;
    }
    publishLatency(engine);
}

template <typename T>
void Processor::publishLatency(keltor::CKeltorDSP<T>& engine) noexcept
{
    // The figure itself tells whether the host must hear of a change: it also
    // moves with settings that leave the engine's delay alone (Latency Notification).
    // It is final once no structural change waits and the requests taken are in it.
    static_cast<void>(engine.takeLatencyChanged());
    latency.publish(keltor::reportedLatency(engine, values[keltor::LatencyNotification]),
                    !engine.hasPendingStructuralChange(), takenSerial);
}

template void Processor::clearAndReportLatency<float>(keltor::CKeltorDSP<float>&) noexcept;
template void Processor::storeAndApply<float>(keltor::CKeltorDSP<float>&, int32, double) noexcept;
template void Processor::applyState<float>(keltor::CKeltorDSP<float>&, const keltor::PlainValues&) noexcept;
template void Processor::applyHandOver<float>(keltor::CKeltorDSP<float>&, const keltor::HandOverRequest&) noexcept;
template void Processor::onParameterChange<float>(keltor::CKeltorDSP<float>&, ParamID, ParamValue) noexcept;
template void Processor::loadFactoryPreset<float>(keltor::CKeltorDSP<float>&, int32) noexcept;
template void Processor::pushAllValues<float>(keltor::CKeltorDSP<float>&) noexcept;
template void Processor::publish<float>(keltor::CKeltorDSP<float>&) noexcept;
template void Processor::publishLatency<float>(keltor::CKeltorDSP<float>&) noexcept;

template void Processor::clearAndReportLatency<double>(keltor::CKeltorDSP<double>&) noexcept;
template void Processor::storeAndApply<double>(keltor::CKeltorDSP<double>&, int32, double) noexcept;
template void Processor::applyState<double>(keltor::CKeltorDSP<double>&, const keltor::PlainValues&) noexcept;
template void Processor::applyHandOver<double>(keltor::CKeltorDSP<double>&, const keltor::HandOverRequest&) noexcept;
template void Processor::onParameterChange<double>(keltor::CKeltorDSP<double>&, ParamID, ParamValue) noexcept;
template void Processor::loadFactoryPreset<double>(keltor::CKeltorDSP<double>&, int32) noexcept;
template void Processor::pushAllValues<double>(keltor::CKeltorDSP<double>&) noexcept;
template void Processor::publish<double>(keltor::CKeltorDSP<double>&) noexcept;
template void Processor::publishLatency<double>(keltor::CKeltorDSP<double>&) noexcept;

} // namespace Vst
} // namespace Steinberg
