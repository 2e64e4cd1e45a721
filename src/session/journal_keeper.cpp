#include "session/run_session.h"

#include "config/config_paths.h"
#include "output/journal.h"
#include "output/measurement_file.h"
#include "util/datetime.h"
#include "util/dialogs.h"
#include "util/errors.h"
#include "util/file_read.h"
#include "util/numformat.h"

#include <QFile>
#include <QFileInfo>

namespace quovalis {
namespace {

// "Quovalis 2026-12-15 08H00'00.journal" beside the journal, never over another.
QString keepAside(const QString& path, const QDateTime& when) {
    const QFileInfo info(path);
    const QString stamp = SaveStamp(when.isValid() ? when : info.lastModified());
    QString aside = info.path() + QStringLiteral("/Quovalis ") + stamp + QStringLiteral(".journal");
    for (int k = 2; QFile::exists(aside); ++k)
        aside = info.path() + QStringLiteral("/Quovalis ") + stamp +
                QStringLiteral(" (%1).journal").arg(k);
    return QFile::rename(path, aside) ? aside : path;
}

double shown(double v) {
    return static_cast<double>(RoundHalfEven(v * 10)) / 10;
}

} // namespace

void RunSession::journalReading(const ReadingResult& result) {
    Runtime& rt = rt_;
    // A link check's readings are no test: none to offer as cut short at the next start.
    if (!rt.MeasuringTest) return;
    if (result.n == 1 && !result.newLines.isEmpty()) {
        JournalHead head;
        head.start = CurrentDateTime();
        head.instrument = rt.instrumentLabel;
        head.fileBase = MeasurementFileBase(rt.options.measurementName, rt.options.demo);
        head.dateInName = rt.options.dateInName;
        // A journal this program did not begin is a test cut short that was not saved: the
        // new test must not write over it.
        if (!journal_.Active() && PathTaken(JournalFilePath())) keepAside(JournalFilePath(), {});
        journal_.Begin(JournalFilePath(), head);
    }
    for (const QString& line : result.newLines)
        journal_.Append(line);
    if (const auto fault = journal_.TakeFault()) LogStatus(*fault);
}

void RunSession::journalMark() {
    journal_.Mark(rt_.store.TracingStartIndex, TimeText(rt_.acquisition.TracingStartTime));
}

void RunSession::EndJournalIfAllSaved() {
    const Runtime& rt = rt_;
    if (rt.MeasurementLines.isEmpty() || rt.MeasurementLines.size() - 1 == rt.LastSavedCount)
        journal_.End();
}

int RunSession::UnsavedTestReadings() const {
    const Runtime& rt = rt_;
    const int unsaved = static_cast<int>(rt.MeasurementLines.size()) - 1 - rt.LastSavedCount;
    return rt.MeasuringTest && !rt.MeasurementLines.isEmpty() && unsaved > 0 ? unsaved : 0;
}

BeforeRun RunSession::SaveReadingsBeforeRun() {
    if (UnsavedTestReadings() == 0) return {true, {}};
    try {
        SaveMeasurements();
    } catch (const UserError& e) {
        return {false, e.message() + QStringLiteral("\nLes mesures restent en m\u00E9moire.")};
    }
    // No name to write them under ("no name, no file"): nothing saved, nothing to let go of.
    if (UnsavedTestReadings() > 0)
        return {false, QStringLiteral("Aucun fichier \u00E9crit : ni nom de mesure ni date et "
                                      "heure\ndans le nom des fichiers. Les mesures restent en "
                                      "m\u00E9moire.")};
    EndJournalIfAllSaved();
    rt_.MeasuringTest = false;
    return {true, {}};
}

BeforeRun RunSession::SetReadingsAside() {
    const int unsaved = UnsavedTestReadings();
    if (unsaved == 0) return {true, {}};
    if (!journal_.Active())
        return {false, QStringLiteral("Les mesures ne sont pas dans un journal de secours\n(il n'a "
                                      "pas pu \u00EAtre \u00E9crit) : enregistrez-les d'abord.")};
    journal_.Close();
    const QString aside = keepAside(journal_.Path(), {});
    rt_.MeasuringTest = false;
    return {true, QStringLiteral("Les %1 mesures non enregistr\u00E9es sont gard\u00E9es\n"
                                 "dans \u00AB %2 \u00BB\n(dossier des r\u00E9glages).")
                      .arg(unsaved)
                      .arg(QFileInfo(aside).fileName())};
}

void RunSession::OfferJournalRecovery() {
    const QString path = JournalFilePath();
    if (!PathTaken(path)) return;
    // At most a day of readings a second many times over: anything bigger is not a journal.
    const FileBytes read = ReadRegularFile(path, 256LL * 1024 * 1024);
    if (read.missing && QFileInfo(path).isSymLink()) {
        // A link that leads nowhere: no journal, and none must be written through it.
        QFile::remove(path);
        return;
    }
    if (read.error) {
        const QString aside = keepAside(path, {});
        ShowMessage(
            QStringLiteral(
                "Le journal de secours %1 n'a pas pu \u00EAtre lu : %2\nIl est gard\u00E9 sous %3")
                .arg(path, *read.error, aside));
        return;
    }
    const JournalContent journal = ReadJournal(read.bytes);
    if (journal.refused) {
        const QString aside = keepAside(path, {});
        ShowMessage(
            QStringLiteral(
                "Le journal de secours n'a pas pu \u00EAtre relu (%1).\nIl est gard\u00E9 sous %2")
                .arg(*journal.refused, aside));
        return;
    }
    const int count = static_cast<int>(journal.lines.size()) - 1;
    if (count <= 0) { // the test had not a single reading
        QFile::remove(path);
        return;
    }
    const QString when =
        journal.head.start.isValid()
            ? journal.head.start.toString(QStringLiteral("dd/MM/yyyy \u00E0 HH:mm"))
            : QStringLiteral("?");
    const QString question =
        QStringLiteral("Le dernier essai (commenc\u00E9 le %1, %2) a \u00E9t\u00E9 interrompu : "
                       "%3 mesures sont dans le journal de secours.\n"
                       "Les enregistrer dans un fichier de mesures ?")
            .arg(when, journal.head.instrument)
            .arg(count);
    if (!AskYesNo(question)) {
        ShowMessage(QStringLiteral("Le journal de secours est gard\u00E9 sous %1")
                        .arg(keepAside(path, journal.head.start)));
        return;
    }
    const Runtime& rt = rt_;
    QString base =
        StampedFileBase(journal.head.fileBase, journal.head.dateInName, CurrentDateTime());
    if (base.isEmpty()) base = SaveStamp(CurrentDateTime());
    const auto extremes = ExtremesOfLines(journal.lines);
    const long long amplitude =
        extremes ? Amplitude(shown(extremes->first), shown(extremes->second)) : 0;
    const QString folder = rt.WorkingFolder;
    const QString separator = folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    const QString name =
        FreeMeasurementPath(folder + separator + MeasurementFileName(base, count, amplitude));
    try {
        EnsureFolder(folder);
        WriteMeasurementFile(name, journal.lines);
    } catch (const UserError& e) {
        ShowMessage(
            QStringLiteral(
                "Les mesures du journal de secours n'ont pas pu \u00EAtre enregistr\u00E9es : %1\n"
                "Le journal reste en place ; il sera propos\u00E9 au prochain d\u00E9marrage.")
                .arg(e.message()));
        return;
    }
    QString done =
        QStringLiteral("%1 mesures r\u00E9cup\u00E9r\u00E9es dans\n%2").arg(count).arg(name);
    if (journal.lastLineDropped)
        done += QStringLiteral(
            "\n(la derni\u00E8re ligne, coup\u00E9e, a \u00E9t\u00E9 \u00E9cart\u00E9e)");
    if (!journal.strayLines.isEmpty()) {
        done +=
            QStringLiteral("\n%1 ligne(s) du journal qui ne sont pas des mesures ont \u00E9t\u00E9 "
                           "\u00E9cart\u00E9es :")
                .arg(journal.strayLines.size());
        for (const QString& l : journal.strayLines.mid(0, 5))
            done += QStringLiteral("\n  ") + l;
        if (journal.strayLines.size() > 5) done += QStringLiteral("\n  \u2026");
    }
    QFile journalFile(path);
    if (!journalFile.remove())
        done +=
            QStringLiteral("\nLe journal de secours %1 n'a pas pu \u00EAtre supprim\u00E9 (%2) : "
                           "supprimez-le \u00E0 la main, sinon il sera propos\u00E9 de nouveau au "
                           "prochain d\u00E9marrage.")
                .arg(path, journalFile.errorString());
    ShowMessage(done);
}

} // namespace quovalis
