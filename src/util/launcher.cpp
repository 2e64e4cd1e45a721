#include "util/launcher.h"

#include <QProcess>

namespace quovalis {
namespace {

LaunchHook& hook() {
    static LaunchHook h;
    return h;
}

} // namespace

void SetLaunchHook(LaunchHook h) { hook() = std::move(h); }

bool StartDetached(const QString& program, const QStringList& arguments) {
    if (program.isEmpty()) return false;
    if (hook()) return hook()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

} // namespace quovalis
