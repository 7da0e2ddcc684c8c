#include "vstgui/CFontDesc.h"

namespace VSTGUI {
namespace {
// Lives as long as the module; never released.
CFontDesc normalFont("Arial", 12);
} // namespace

const CFontRef kNormalFont = &normalFont;

} // namespace VSTGUI
