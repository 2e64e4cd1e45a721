#pragma once

#include <QString>
#include <QStringList>

// Outside programs are started through the platform, detached, with an argument list and never
// through a shell.
namespace quovalis {

bool StartDetached(const QString& program, const QStringList& arguments);

} // namespace quovalis
