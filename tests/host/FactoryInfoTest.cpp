// The factory and class records of the built bundle, as a host reads them.
#include "LoadedBundle.h"

#include "host/HostContext.h"
#include "host/Text.h"
#include "src/entry/Version.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <cstring>

namespace keltor::host {
namespace {

using namespace Steinberg;

// Holds one class record as the factory must report it; each field is compared in all three record
// forms.
struct ExpectedClass {
    const char* classId; // the 16 stored bytes as hex
    const char* category;
    const char* name;
    // This is 1 for the processor and 0 for the controller; the command-line report prints 1 as
    // kDistributable.
    uint32 classFlags;
    const char* subCategories;
};

// Processor first, then its controller; the ids never change between versions.
constexpr ExpectedClass kExpectedClasses[] = {
    {"5BCB3B8F24274B738E7BEA618C8EAC9A", "Audio Module Class", "Keltor (SSE)", 1, "Fx|Distortion"},
    {"7817293518044B0788A8A1F2AC315988", "Component Controller Class", "Keltor (SSE)Controller", 0, ""},
};
// Both classes report the same version and SDK version strings in every record form.
constexpr const char* kVersion = "1.0.3.11";
constexpr const char* kSdkVersion = "VST 3.8.0";

using FactoryInfoTest = LoadedBundleTest;

TEST_F(FactoryInfoTest, FactoryNamesTheVendorAndUnicodeClassInfo)
{
    IPluginFactory* factory = module->factory();
    ASSERT_NE(factory, nullptr);
    PFactoryInfo info {};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    // Each text field is read using its declared array size from PFactoryInfo.
    EXPECT_EQ(fieldText(info.vendor, PFactoryInfo::kNameSize), "Pellmoor");
    EXPECT_EQ(fieldText(info.url, PFactoryInfo::kURLSize), kVendorUrl);
    EXPECT_EQ(fieldText(info.email, PFactoryInfo::kEmailSize), kVendorEmail);
    // The URL and email checks above would pass trivially if both constants were empty, so these
    // checks require that they hold text.
    EXPECT_FALSE(std::string(kVendorUrl).empty());
    EXPECT_FALSE(std::string(kVendorEmail).empty());
    // The command-line report prints 16 as kUnicode; the test then expects exactly two classes.
    EXPECT_EQ(info.flags, 16);
    EXPECT_EQ(factory->countClasses(), 2);
}

TEST_F(FactoryInfoTest, EveryFieldOfBothClassRecordsInEveryForm)
{
    IPluginFactory* factory = module->factory();
    auto factory2 = module->factory2();
    auto factory3 = module->factory3();
    ASSERT_TRUE(factory2);
    ASSERT_TRUE(factory3);

    // Index 0 is the processor and index 1 the controller, matching the order of kExpectedClasses.
    for (int32 index = 0; index < 2; ++index) {
        const ExpectedClass& expected = kExpectedClasses[index];
        // Tags any failure inside the loop with the name of the class being checked.
        SCOPED_TRACE(expected.name);

        PClassInfo info {};
        ASSERT_EQ(factory->getClassInfo(index, &info), kResultOk);
        EXPECT_EQ(classIdToHex(info.cid), expected.classId);
        // 0x7FFFFFFF is 2147483647, which the command-line report prints as kManyInstances.
        EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
        EXPECT_EQ(fieldText(info.category, PClassInfo::kCategorySize), expected.category);
        EXPECT_EQ(fieldText(info.name, PClassInfo::kNameSize), expected.name);

        PClassInfo2 info2 {};
        ASSERT_EQ(factory2->getClassInfo2(index, &info2), kResultOk);
        EXPECT_EQ(classIdToHex(info2.cid), expected.classId);
        EXPECT_EQ(info2.cardinality, 0x7FFFFFFF);
        // The category field of PClassInfo2 has the same size as in PClassInfo, so the PClassInfo
        // constant is used.
        EXPECT_EQ(fieldText(info2.category, PClassInfo::kCategorySize), expected.category);
        EXPECT_EQ(fieldText(info2.name, PClassInfo::kNameSize), expected.name);
        EXPECT_EQ(info2.classFlags, expected.classFlags);
        EXPECT_EQ(fieldText(info2.subCategories, PClassInfo2::kSubCategoriesSize), expected.subCategories);
        // The vendor is empty in both class records; it is given only in the factory record.
        EXPECT_EQ(fieldText(info2.vendor, PClassInfo2::kVendorSize), "");
        EXPECT_EQ(fieldText(info2.version, PClassInfo2::kVersionSize), kVersion);
        EXPECT_EQ(fieldText(info2.sdkVersion, PClassInfo2::kVersionSize), kSdkVersion);

        // In PClassInfoW the name, vendor, version and SDK version are UTF-16 and are read through
        // toUtf8. The category and subcategories stay 8-bit and are read through fieldText.
        PClassInfoW infoW {};
        ASSERT_EQ(factory3->getClassInfoUnicode(index, &infoW), kResultOk);
        EXPECT_EQ(classIdToHex(infoW.cid), expected.classId);
        EXPECT_EQ(infoW.cardinality, 0x7FFFFFFF);
        EXPECT_EQ(fieldText(infoW.category, PClassInfo::kCategorySize), expected.category);
        EXPECT_EQ(toUtf8(infoW.name, PClassInfo::kNameSize), expected.name);
        EXPECT_EQ(infoW.classFlags, expected.classFlags);
        EXPECT_EQ(fieldText(infoW.subCategories, PClassInfoW::kSubCategoriesSize), expected.subCategories);
        EXPECT_EQ(toUtf8(infoW.vendor, PClassInfoW::kVendorSize), "");
        EXPECT_EQ(toUtf8(infoW.version, PClassInfoW::kVersionSize), kVersion);
        EXPECT_EQ(toUtf8(infoW.sdkVersion, PClassInfoW::kVersionSize), kSdkVersion);
    }
}

TEST_F(FactoryInfoTest, IndexesOutsideTheListAreRefused)
{
    PClassInfo info {};
    PClassInfo2 info2 {};
    PClassInfoW infoW {};
    // -1 lies below the range and 2 is one past the last of the two classes. Only the result code
    // is checked, not what the structs contain.
    for (int32 index : {-1, 2}) {
        EXPECT_NE(module->factory()->getClassInfo(index, &info), kResultOk);
        EXPECT_NE(module->factory2()->getClassInfo2(index, &info2), kResultOk);
        EXPECT_NE(module->factory3()->getClassInfoUnicode(index, &infoW), kResultOk);
    }
}

TEST_F(FactoryInfoTest, ProcessorNamesTheControllerClass)
{
    PClassInfo processorInfo {};
    PClassInfo controllerInfo {};
    ASSERT_EQ(module->factory()->getClassInfo(0, &processorInfo), kResultOk);
    ASSERT_EQ(module->factory()->getClassInfo(1, &controllerInfo), kResultOk);

    void* object = nullptr;
    // Creates the processor from the class id at index 0, asking for IComponent.
    ASSERT_EQ(module->factory()->createInstance(processorInfo.cid, Vst::IComponent::iid, &object), kResultOk);
    auto component = owned(static_cast<Vst::IComponent*>(object));
    HostContext host;
    // The component is initialized with a host context before being asked for its controller, and
    // terminated afterwards.
    ASSERT_EQ(component->initialize(&host), kResultOk);
    TUID controllerId {};
    EXPECT_EQ(component->getControllerClassId(controllerId), kResultOk);
    // The ids are compared as hex strings, so all 16 bytes must match the id of class 1.
    EXPECT_EQ(classIdToHex(controllerId), classIdToHex(controllerInfo.cid));
    EXPECT_EQ(component->terminate(), kResultOk);
}

} // namespace
} // namespace keltor::host
