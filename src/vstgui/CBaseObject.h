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

// Points `holder` at `object` and moves the reference it holds there: the new object
// is remembered before the old one is forgotten, so handing over the object already
// held is safe. Either may be null.
template <typename Object>
void holdReference(Object*& holder, Object* object)
{
    if (object)
        object->remember();
    if (holder)
        holder->forget();
    holder = object;
}

} // namespace VSTGUI
