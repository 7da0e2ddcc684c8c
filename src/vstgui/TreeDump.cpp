/*
 * Formats parts of the view-tree dump text: quoted strings, and the class name of a view taken
 * from its runtime type.
 */
#include "vstgui/TreeDump.h"

#include "vstgui/CView.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace VSTGUI {

// Escapes only backslash, double quote, newline and tab; every other byte, other control
// characters and UTF-8 sequences included, is copied unchanged. Example: a"b becomes "a\"b".
std::string quoteForDump(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '\\': quoted += "\\\\"; break;
        case '"': quoted += "\\\""; break;
        case '\n': quoted += "\\n"; break;
        case '\t': quoted += "\\t"; break;
        default: quoted += c;
        }
    }
    return quoted + "\"";
}

// Demangles the name from typeid through the C++ ABI. The buffer is released with std::free, and
// the mangled name is used when demangling fails. Everything up to the last "::" is dropped, so
// "VSTGUI::CKnob" gives "CKnob".
std::string classNameForDump(const CView& view)
{
    const char* mangled = typeid(view).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace VSTGUI
