/*
 * Keeps two lists of functions that static ModuleInitializer and ModuleTerminator objects
 * register. It runs the initializers when the entry count kept by enterModule and exitModule rises
 * from 0 to 1, and the terminators when it falls back to 0. The handle passed at that first entry
 * is kept until the last exit. bundlePath finds the loaded shared object through dladdr and climbs
 * three folders up from it.
 */
#include "sdk/ModuleInit.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <vector>

namespace keltor::sdk {
namespace {

struct OrderedFunction {
    ModuleFunction function;
    uint32_t order;
};

// The lists are function-local statics, so they exist whenever the first static registration in
// any translation unit calls for them.
std::vector<OrderedFunction>& initializers()
{
    static std::vector<OrderedFunction> list;
    return list;
}

std::vector<OrderedFunction>& terminators()
{
    static std::vector<OrderedFunction> list;
    return list;
}

// Sorts a copy, so the registered lists keep their order. stable_sort keeps registration order
// among equal orders: two entries at the default 50 run in the order they were constructed.
void runInOrder(std::vector<OrderedFunction> list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const OrderedFunction& a, const OrderedFunction& b) { return a.order < b.order; });
    for (const OrderedFunction& entry : list)
        entry.function();
}

int entryCount = 0;
void* handleAtEntry = nullptr;

} // namespace

ModuleInitializer::ModuleInitializer(ModuleFunction function, uint32_t order)
{
    if (function)
        initializers().push_back({function, order});
}

ModuleTerminator::ModuleTerminator(ModuleFunction function, uint32_t order)
{
    if (function)
        terminators().push_back({function, order});
}

bool enterModule(void* handle)
{
    // Only the first of nested entries runs the initializers and keeps the handle. A second entry
    // only raises the count.
    if (++entryCount == 1) {
        handleAtEntry = handle;
        runInOrder(initializers());
    }
    return true;
}

bool exitModule()
{
    // An exit without a matching entry returns false and leaves the count at zero.
    if (entryCount <= 0)
        return false;
    if (--entryCount == 0) {
        runInOrder(terminators());
        handleAtEntry = nullptr;
    }
    return true;
}

int moduleEntryCount()
{
    return entryCount;
}

void* moduleHandle()
{
    return handleAtEntry;
}

std::string bundlePath()
{
    // The shared object sits in <bundle>/Contents/<architecture>/.
    Dl_info info {};
    // Looks up the object that holds this function's own address, which is this module rather than
    // the host executable.
    if (dladdr(reinterpret_cast<void*>(&bundlePath), &info) == 0 || !info.dli_fname)
        return {};
    std::error_code error;
    const std::filesystem::path module = std::filesystem::canonical(info.dli_fname, error);
    if (error)
        return {};
    // For example, /x/A.vst3/Contents/x86_64-linux/A.so gives /x/A.vst3; canonical has already
    // resolved symlinks.
    return module.parent_path().parent_path().parent_path().string();
}

std::string bundleResourcesPath()
{
    const std::string bundle = bundlePath();
    if (bundle.empty())
        return {};
    return (std::filesystem::path(bundle) / "Contents" / "Resources").string();
}

} // namespace keltor::sdk
