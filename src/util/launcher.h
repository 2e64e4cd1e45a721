#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Outside programs are started through the platform, detached, with an argument list and never
// through a shell.
namespace quovalis {

bool StartDetached(const QString& program, const QStringList& arguments);
void StartWatched(const QString& program, const QStringList& arguments, std::function<void(bool)> done);

} // namespace quovalis
