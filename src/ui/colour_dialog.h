#pragma once

#include "util/colour.h"

#include <functional>
#include <optional>

// The colour dialog goes through a hook; tests answer it.
namespace quovalis {

using ColourHook = std::function<std::optional<Colour>(Colour initial)>;
void SetColourHook(ColourHook hook); // an empty hook restores the real dialog
// The chosen colour, or nothing when the user cancelled.
std::optional<Colour> ChooseColour(Colour initial);

} // namespace quovalis
