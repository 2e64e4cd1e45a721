#include "ui/outside_tools.h"

#include "acquisition/port_config.h"
#include "config/config_paths.h"
#include "util/dialogs.h"
#include "util/launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quovalis {

QString HelpFilePath() { return ProgramDataFile(QStringLiteral("Quovalis_help.pdf")); }

void OpenHelp() {
    const QString path = HelpFilePath();
    if (!QFileInfo::exists(path)) {
        ShowMessage(QLatin1Char('<') + path + QStringLiteral("> introuvable"));
        return;
    }
    // xdg-open may start and still find no viewer: its end says whether the guide opened.
    StartWatched(QStringLiteral("xdg-open"), {path}, [path](bool opened) {
        if (opened) return;
        QString address = QStringLiteral("file:///") + QDir::cleanPath(path).mid(1);
        address.replace(QLatin1Char(' '), QStringLiteral("%20"));
        const QStringList browsers{QStringLiteral("x-www-browser"), QStringLiteral("firefox"), QStringLiteral("chromium")};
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
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    const QStringList named = byId.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    if (named.isEmpty()) report += QStringLiteral("  (aucun adaptateur USB-s\u00E9rie nomm\u00E9)\n");
    for (const QString& n : named)
        report += QStringLiteral("  ") + n + QStringLiteral(" -> ") + QFileInfo(byId.filePath(n)).canonicalFilePath() +
                  QLatin1Char('\n');
    report += QStringLiteral("\nCorrespondance des ports :\n");
    for (int n = 1; n <= 10; ++n) {
        const QString device = DeviceForPort(n);
        report += QStringLiteral("  COM%1 = ").arg(n) + device +
                  (QFileInfo::exists(device) ? QString() : QStringLiteral("  (absent)")) + QLatin1Char('\n');
    }
    return report;
}

void StartSerialTerminal() {
    if (!StartDetached(QStringLiteral("cutecom"), {})) StartDetached(QStringLiteral("gtkterm"), {});
}

} // namespace quovalis
