// A UTF-8 string that views keep their texts in.
#pragma once

#include "vstgui/VstguiTypes.h"

#include <string>

namespace VSTGUI {

// Wraps a std::string. A null pointer given to the constructor, to assignment or to comparison
// counts as the empty string.
class UTF8String {
public:
    UTF8String() = default;
    UTF8String(UTF8StringPtr text) : string(text ? text : "") {}
    UTF8String(std::string text) : string(std::move(text)) {}

    // data(), get() and the conversion all return the same pointer, which stays valid only until
    // the string is changed or destroyed.
    UTF8StringPtr data() const { return string.c_str(); }
    UTF8StringPtr get() const { return string.c_str(); }
    operator UTF8StringPtr() const { return string.c_str(); }
    const std::string& getString() const { return string; }
    size_t length() const { return string.size(); }
    bool empty() const { return string.empty(); }
    void clear() { string.clear(); }

    UTF8String& operator=(UTF8StringPtr text)
    {
        string = text ? text : "";
        return *this;
    }
    UTF8String& operator+=(const UTF8String& other)
    {
        string += other.string;
        return *this;
    }
    bool operator==(const UTF8String& other) const { return string == other.string; }
    bool operator!=(const UTF8String& other) const { return string != other.string; }
    // Comparing with null is true only for an empty string.
    bool operator==(UTF8StringPtr text) const { return string == (text ? text : ""); }

private:
    std::string string;
};

} // namespace VSTGUI
