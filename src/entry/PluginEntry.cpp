// GetPluginFactory: hands the host the one factory with the processor and controller classes.
#include "controller/KeltorController.h"
#include "entry/KeltorIds.h"
#include "entry/Version.h"
#include "processor/Processor.h"
#include "sdk/ModuleInit.h"
#include "sdk/PluginFactory.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

using namespace Steinberg;

namespace {

// The function-local static is built once on the first call and lives on, so the pointer given to
// registerClass stays valid; it marks the processor as a distributable audio effect that may have
// many instances, with the Fx|Distortion subcategories.
const PClassInfo2& processorClassInfo()
{
    static const PClassInfo2 info =
        makeClassInfo2(keltor::ProcessorUID, PClassInfo::kManyInstances, kVstAudioEffectClass,
                       keltor::kProcessorName, Vst::kDistributable, keltor::kSubCategories, nullptr,
                       keltor::kVersionString, keltor::kSdkVersionString);
    return info;
}

// The controller's info carries no class flags and no subcategories.
const PClassInfo2& controllerClassInfo()
{
    static const PClassInfo2 info =
        makeClassInfo2(keltor::ControllerUID, PClassInfo::kManyInstances, kVstComponentControllerClass,
                       keltor::kControllerName, 0, nullptr, nullptr, keltor::kVersionString,
                       keltor::kSdkVersionString);
    return info;
}

} // namespace

extern "C" KELTOR_EXPORT IPluginFactory* PLUGIN_API GetPluginFactory()
{
    // Later calls return the same factory with one more reference, so each pointer the host
    // receives holds its own.
    if (gPluginFactory) {
        gPluginFactory->addRef();
        return gPluginFactory;
    }
    gPluginFactory = new CPluginFactory(
        PFactoryInfo(keltor::kVendor, keltor::kVendorUrl, keltor::kVendorEmail, PFactoryInfo::kUnicode));
    // The factory calls each createInstance to build a new object of that class.
    gPluginFactory->registerClass(&processorClassInfo(), &Vst::Processor::createInstance);
    gPluginFactory->registerClass(&controllerClassInfo(), &Vst::KeltorController::createInstance);
    return gPluginFactory;
}
