/*
 * Works out where the program's files are, from the environment, the executable's place and what
 * is on disk. Files to be written hang off ConfigFolder, while shipped ones are looked up beside
 * the executable and then in the installed data folder. Nothing is remembered between calls: each
 * one looks again, so an answer can change when a file or variable does.
 */
#include "config/config_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quovalis {
namespace {

// Qt knows the executable's folder only once an application object exists; before that the current
// folder stands in, so make the application first.
QString programFolder() {
    const QString dir = QCoreApplication::applicationDirPath();
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

} // namespace

// The example file serves as the sign of an installation: for /opt/q/bin the folder is
// /opt/q/share/quovalis, and it counts only if Quovalis.ini0 is there.
QString InstalledDataFolder() {
    const QString candidate = QDir::cleanPath(programFolder() + QStringLiteral("/../share/quovalis"));
    return QFileInfo::exists(candidate + QStringLiteral("/Quovalis.ini0")) ? candidate : QString();
}

// The path returned may not exist: with no installation it is the one beside the executable, found
// or not.
QString ProgramDataFile(const QString& name) {
    const QString beside = programFolder() + QLatin1Char('/') + name;
    if (QFileInfo::exists(beside)) return beside;
    const QString installed = InstalledDataFolder();
    return installed.isEmpty() ? beside : installed + QLatin1Char('/') + name;
}

// A relative QUOVALIS_HOME is made absolute against the current folder.
QString ConfigFolder() {
    const QString home = qEnvironmentVariable("QUOVALIS_HOME");
    if (!home.isEmpty()) {
        QDir().mkpath(home);
        return QDir(home).absolutePath();
    }
    const QString exeDir = programFolder();
#ifdef Q_OS_WIN
    if (QFileInfo::exists(exeDir + QStringLiteral("/Quovalis.ini"))) return exeDir;
    QString appData = qEnvironmentVariable("APPDATA");
    if (appData.isEmpty()) appData = QDir::homePath() + QStringLiteral("/AppData/Roaming");
    const QString folder = QDir::fromNativeSeparators(appData) + QStringLiteral("/Quovalis");
    QDir().mkpath(folder);
    return folder;
#else
    // An installed program keeps its settings out of its own folder even when it could write
    // there, as when run by root.
    if (InstalledDataFolder().isEmpty() && QFileInfo(exeDir).isWritable()) return exeDir;
    QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (xdg.isEmpty()) xdg = QDir::homePath() + QStringLiteral("/.config");
    const QString folder = xdg + QStringLiteral("/Quovalis");
    QDir().mkpath(folder);
    return folder;
#endif
}

QString InstrumentFilePath() { return ConfigFolder() + QStringLiteral("/Quovalis.ini"); }

QString ParameterFilePath() { return ConfigFolder() + QStringLiteral("/Quovalis.prm"); }

QString SaltSettingsFilePath() { return ConfigFolder() + QStringLiteral("/Quovalis.sel"); }

QString JournalFilePath() { return ConfigFolder() + QStringLiteral("/Quovalis.journal"); }

// An empty result means the file may be written; otherwise the text is the message for the user.
std::optional<QString> LinkLeadsOutside(const QString& path) {
    const QFileInfo link(path);
    if (!link.isSymLink()) return std::nullopt;
    const QString target = link.symLinkTarget();
    // The folders are compared, not the files, because the target may not exist yet. Canonical
    // paths see through links in the folders themselves; a missing target folder gives an empty
    // path and counts as outside. So does a subfolder: a link from /c/Quovalis.prm to /c/old/a.prm
    // is refused.
    const QString targetFolder = QFileInfo(QFileInfo(target).absolutePath()).canonicalFilePath();
    const QString ownFolder = QFileInfo(link.absolutePath()).canonicalFilePath();
    if (!targetFolder.isEmpty() && targetFolder == ownFolder) return std::nullopt;
    return QStringLiteral("<%1> n'est pas \u00E9crit : c'est un lien vers <%2>, hors du dossier de "
                          "configuration ; rien n'a \u00E9t\u00E9 \u00E9crit")
        .arg(path, target);
}

QString ExampleInstrumentFilePath() {
    const QString inConfig = ConfigFolder() + QStringLiteral("/Quovalis.ini0");
    if (QFileInfo::exists(inConfig)) return inConfig;
    return ProgramDataFile(QStringLiteral("Quovalis.ini0"));
}

} // namespace quovalis
