#pragma once

#include <QString>

namespace quovalis {

// Width of the message panel for a text: 13 pixels per character of its longest line, at
// least the given minimum.
int MessagePanelWidth(const QString& text, int minimum);

// The tracing button while the baseline starts: the seconds left, never taken for a clock.
inline QString CountdownCaption(long long seconds) { return QStringLiteral("dans %1 s").arg(seconds); }

} // namespace quovalis
