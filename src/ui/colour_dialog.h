#pragma once

#include "util/colour.h"

#include <optional>

// The colour dialog goes through the platform; tests answer it.
namespace quovalis {

// The chosen colour, or nothing when the user cancelled.
std::optional<Colour> ChooseColour(Colour initial);

} // namespace quovalis
