#include "util/launcher.h"

#include "util/platform.h"

namespace quovalis {

bool StartDetached(const QString& program, const QStringList& arguments) {
    if (program.isEmpty()) return false;
    return CurrentPlatform().StartDetached(program, arguments);
}

} // namespace quovalis
