/*
 * Sizes the panel from its longest line: 20 characters give 260 pixels, unless the minimum is
 * larger.
 */
#include "processing/message_panel.h"

#include <QStringList>

namespace quovalis {

int MessagePanelWidth(const QString& text, int minimum) {
    qsizetype longest = 0;
    for (const QString& line : (text + QLatin1Char('\n')).split(QLatin1Char('\n')))
        longest = std::max(longest, line.size());
    return std::max(static_cast<int>(13 * longest), minimum);
}

} // namespace quovalis
