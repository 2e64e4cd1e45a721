/*
 * Tries once to take the lock file of the configuration folder and turns the outcome into one of
 * three results: a held lock, a refusal, or a warning. The caller reads the texts to decide
 * whether to go on, and keeps the returned object for the whole run, since destroying it releases
 * the lock.
 */
#include "config/config_lock.h"

#include "config/config_paths.h"

namespace quovalis {

// Exactly one of the three fields is filled on return.
ConfigFolderLock LockConfigFolder() {
    ConfigFolderLock r;
    auto lock = std::make_unique<QLockFile>(ConfigFolder() + QStringLiteral("/Quovalis.lock"));
    // Never stale by age: a test runs for hours without touching the lock. Dead holders are
    // still recognised by their process id.
    lock->setStaleLockTime(0);
    // A timeout of 0 means no waiting for another holder. The lock moves into the result; left in
    // the local pointer, it would be released on return.
    if (lock->tryLock(0)) {
        r.lock = std::move(lock);
        return r;
    }
    // This error alone means that someone else holds the lock; others, such as a missing write
    // permission, lead to the warning. The process number stays 0 if the lock file cannot be read.
    if (lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, app;
        lock->getLockInfo(&pid, &host, &app);
        r.refusal =
            QStringLiteral("Quovalis est d\u00E9j\u00E0 ouvert avec le dossier de configuration "
                           "<%1> (processus %2).\nUn seul Quovalis \u00E0 la fois par dossier : "
                           "les deux se partageraient le journal de secours de l'essai en cours.\n"
                           "Fermez l'autre d'abord, ou donnez \u00E0 celui-ci un autre dossier "
                           "(variable QUOVALIS_HOME).")
                .arg(ConfigFolder())
                .arg(pid);
    } else {
        r.warning = QStringLiteral("Le dossier de configuration <%1> n'accepte pas le verrou "
                                   "Quovalis.lock (dossier en lecture seule ?) : Quovalis ne peut "
                                   "pas s'assurer d'y \u00EAtre seul.")
                        .arg(ConfigFolder());
    }
    return r;
}

} // namespace quovalis
