#pragma once

#include <QString>

namespace quovalis {

// Width of the message panel for a text: 13 pixels per character of its longest line, at
// least the given minimum.
int MessagePanelWidth(const QString& text, int minimum);

} // namespace quovalis
