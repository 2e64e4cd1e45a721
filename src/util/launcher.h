#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Outside programs are started through a hook, detached, with an argument list and never
// through a shell. Tests record the calls instead.
namespace quovalis {

using LaunchHook = std::function<bool(const QString& program, const QStringList& arguments)>;
void SetLaunchHook(LaunchHook hook); // an empty hook restores the real start
bool StartDetached(const QString& program, const QStringList& arguments);

} // namespace quovalis
