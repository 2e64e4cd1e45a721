#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace quovalis {

// One program per configuration folder: two would share the journal of the test in progress
// and delete each other's. The lock lives as long as the returned object; a lock left by a
// program that died is taken over, however old.
struct ConfigFolderLock {
    std::unique_ptr<QLockFile> lock; // held, or null
    QString refusal;                 // another program holds it: this one must not run
    QString warning;                 // no lock can be made there (read-only): runs, told why
};
ConfigFolderLock LockConfigFolder();

} // namespace quovalis
