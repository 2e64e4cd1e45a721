#include "ui/colour_dialog.h"

#include "util/platform.h"

namespace quovalis {

std::optional<Colour> ChooseColour(Colour initial) { return CurrentPlatform().ChooseColour(initial); }

} // namespace quovalis
