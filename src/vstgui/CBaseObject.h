// Reference counting shared by views and bitmaps: remember() takes a reference,
// forget() drops one and deletes the object at zero. A new object holds one reference.
#pragma once

#include <cstdint>

namespace VSTGUI {

class CBaseObject {
public:
    CBaseObject() = default;
    virtual ~CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    virtual void remember() { ++referenceCount; }
    virtual void forget()
    {
        if (--referenceCount == 0)
            delete this;
    }
    int32_t getNbReference() const { return referenceCount; }

private:
    int32_t referenceCount = 1;
};

} // namespace VSTGUI
