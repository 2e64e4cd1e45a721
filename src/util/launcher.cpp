/*
 * Passes program starts on to the current Platform after refusing an empty program name;
 * StartWatched then calls done with false before it returns.
 */
#include "util/launcher.h"

#include "util/platform.h"

namespace quovalis {

bool StartDetached(const QString& program, const QStringList& arguments) {
    if (program.isEmpty()) return false;
    return CurrentPlatform().StartDetached(program, arguments);
}

void StartWatched(const QString& program, const QStringList& arguments, std::function<void(bool)> done) {
    if (program.isEmpty()) {
        if (done) done(false);
        return;
    }
    CurrentPlatform().StartWatched(program, arguments, std::move(done));
}

} // namespace quovalis
