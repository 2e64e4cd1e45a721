#include "ui/colour_dialog.h"

#include "ui/controls.h"

#include <QColorDialog>

namespace quovalis {
namespace {

ColourHook& hook() {
    static ColourHook h;
    return h;
}

} // namespace

void SetColourHook(ColourHook h) { hook() = std::move(h); }

std::optional<Colour> ChooseColour(Colour initial) {
    if (hook()) return hook()(initial);
    const QColor chosen = QColorDialog::getColor(ui::ToQColor(initial));
    if (!chosen.isValid()) return std::nullopt;
    return ui::FromQColor(chosen);
}

} // namespace quovalis
