// Names a resource of the bundle: a file name in Contents/Resources ("panel.png").
#pragma once

#include <cstdint>

namespace VSTGUI {

struct CResourceDescription {
    enum Type : uint32_t { kIntegerType, kStringType, kUnknownType };

    CResourceDescription() = default;
    CResourceDescription(int32_t id) : type(kIntegerType) { u.id = id; }
    CResourceDescription(const char* name) : type(kStringType) { u.name = name; }

    Type type = kUnknownType;
    union {
        int32_t id;
        const char* name;
    } u {};
};

} // namespace VSTGUI
