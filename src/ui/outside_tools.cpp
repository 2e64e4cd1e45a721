/*
 * Opens the help guide, lists the serial ports and starts outside programs, with one way for
 * Windows and another for other systems. Each launch reports whether it worked, and that result
 * decides whether the next candidate is tried or a message is shown. The port report serves as the
 * fallback when the Windows device manager does not start, and is the whole answer elsewhere.
 */
#include "ui/outside_tools.h"

#include "acquisition/port_config.h"
#include "config/config_paths.h"
#include "util/dialogs.h"
#include "util/launcher.h"
#include "util/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace quovalis {
namespace {

#ifdef Q_OS_WIN
// A COM name the system knows, whether or not another program holds it.
bool portPresent(int n) {
    const QString name = QStringLiteral("COM%1").arg(n);
    wchar_t target[512];
    // QueryDosDeviceW returns 0 when it fails, as for an unknown name; the target text itself is
    // not used.
    return QueryDosDeviceW(reinterpret_cast<const wchar_t*>(name.utf16()), target, 512) != 0;
}
#endif

} // namespace

QString HelpFilePath() { return ProgramDataFile(QStringLiteral("Quovalis_help.pdf")); }

void OpenHelp() {
    const QString path = HelpFilePath();
    // Tested first, so that a missing guide is reported as such and not as a missing viewer.
    if (!QFileInfo::exists(path)) {
        ShowMessage(QLatin1Char('<') + path + QStringLiteral("> introuvable"));
        return;
    }
#ifdef Q_OS_WIN
    // The shell's "open": the PDF viewer the machine has chosen.
    if (!CurrentPlatform().OpenDocument(path))
        ShowMessage(QStringLiteral("Le guide n'a pas pu \u00EAtre ouvert (aucun lecteur de PDF ?).\nLe guide est ici :\n") +
                    QDir::toNativeSeparators(path));
    // On Windows the work ends here, whether or not the guide opened; the browsers below are for
    // other systems.
    return;
#endif
    // xdg-open may start and still find no viewer: its end says whether the guide opened.
    StartWatched(QStringLiteral("xdg-open"), {path}, [path](bool opened) {
        if (opened) return;
        QString address = QStringLiteral("file:///") + QDir::cleanPath(path).mid(1);
        address.replace(QLatin1Char(' '), QStringLiteral("%20"));
        const QStringList browsers{QStringLiteral("x-www-browser"), QStringLiteral("firefox"), QStringLiteral("chromium")};
        // The first browser that starts ends the search, so the message below appears only when
        // none of them did.
        for (const QString& browser : browsers)
            if (StartDetached(browser, {address})) return;
        // Say where the guide is, so that it can be opened by hand with any PDF reader.
        ShowMessage(QStringLiteral("Le guide n'a pas pu \u00EAtre ouvert (essay\u00E9 : xdg-open, ") +
                    browsers.join(QStringLiteral(", ")) + QStringLiteral(").\nLe guide est ici :\n") +
                    QDir::toNativeSeparators(path) + QStringLiteral("\nl'ouvrir avec un lecteur de PDF."));
    });
}

QString SerialDevicesReport() {
    QString report = QStringLiteral("Ports s\u00E9rie pr\u00E9sents :\n");
#ifdef Q_OS_WIN
    // Absent ports are listed too, marked as such, so the report has ten lines from COM1 to COM10
    // under its title.
    for (int n = 1; n <= 10; ++n) {
        report += QStringLiteral("  COM%1").arg(n) + (portPresent(n) ? QString() : QStringLiteral("  (absent)")) +
                  QLatin1Char('\n');
    }
    return report;
#endif
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    // The entries are links to device nodes, which QDir lists only with the System filter; without
    // it the adapters would be missing.
    const QStringList named = byId.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    if (named.isEmpty()) report += QStringLiteral("  (aucun adaptateur USB-s\u00E9rie nomm\u00E9)\n");
    // The stable name is followed by the device its link resolves to.
    for (const QString& n : named)
        report += QStringLiteral("  ") + n + QStringLiteral(" -> ") + QFileInfo(byId.filePath(n)).canonicalFilePath() +
                  QLatin1Char('\n');
    report += QStringLiteral("\nCorrespondance des ports :\n");
    for (int n = 1; n <= 10; ++n) {
        // The device is shown even when it does not exist, so that the operator sees which one a
        // COM number stands for.
        const QString device = DeviceForPort(n);
        report += QStringLiteral("  COM%1 = ").arg(n) + device +
                  (QFileInfo::exists(device) ? QString() : QStringLiteral("  (absent)")) + QLatin1Char('\n');
    }
    return report;
}

void ShowSerialDevices() {
#ifdef Q_OS_WIN
    if (!StartDetached(QStringLiteral("mmc.exe"), {QStringLiteral("devmgmt.msc")})) ShowMessage(SerialDevicesReport());
#else
    ShowMessage(SerialDevicesReport());
#endif
}

void StartSerialTerminal() {
#ifdef Q_OS_WIN
    const QString terminal = QStringLiteral("RS232_hercules_3-2-6.exe");
    // The copy in the program's folder comes first; without one the bare name is left to the
    // system's search.
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + terminal;
    if (!StartDetached(QFileInfo::exists(beside) ? beside : terminal, {}))
        ShowMessage(terminal + QStringLiteral(" introuvable : le placer dans le dossier du programme <") +
                    QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QStringLiteral(">"));
#else
    // gtkterm is tried only when cutecom does not start.
    if (!StartDetached(QStringLiteral("cutecom"), {})) StartDetached(QStringLiteral("gtkterm"), {});
#endif
}

} // namespace quovalis
