/*
 * Parses the command line into one Command, turns it into gauging tasks, runs them together as one
 * job and prints what the job reports. A plan copies that Command for each of its rows and
 * overrides what the row fills in, so the options must be parsed before the plan is read. Each
 * file, or pair of probes, is then read into a GaugingTask holding its recordings, picks and
 * factor. A wrong command line or plan stops the run with 2 before a measurement file is read; a
 * file that fails later only turns the exit code to 1. Sheets go to out, messages to err.
 */
#include "app/analyse_command.h"

#include "config/config_paths.h"
#include "config/parameter_file.h"
#include "config/parameter_options.h"
#include "gauging/texts.h"
#include "gauging/two_probes.h"
#include "output/folder_paths.h"
#include "output/gauging_record.h"
#include "output/measurement_file.h"
#include "output/result_sheet.h"
#include "output/season_table.h"
#include "session/gauging_job.h"
#include "util/cp1252.h"
#include "util/errors.h"
#include "util/file_names.h"
#include "util/file_read.h"
#include "util/numparse.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace quovalis {

// Plain text, tied to nothing: the defaults it quotes, the option names and the plan's header
// names are repeated by hand from parse, readPlan and the settings, and must be changed together
// with them.
const char* const AnalyseUsage =
    "  --analyse FILE|FOLDER... [--mass G] [--cf F] [--cf-uncertainty P] [--factor F]\n"
    "            [--mass-uncertainty P] [--baseline FROM-TO] [--mark TIME] [--end TIME]\n"
    "            [--slug N] [--quantity MODE] [--columns TIME,VALUE] [--date-order jma|mja|amj]\n"
    "            [--start \"dd.mm.yyyy HH:MM:SS\"] [--plan FILE] [--sheet PATH]\n"
    "  --analyse --probes FILE1 FILE2 [--cf2 F] [--cf2-uncertainty P] [options above]\n"
    "  --analyse FILE --columns TIME,VALUE1,VALUE2 [--cf2 F] [--cf2-uncertainty P] [...]\n"
    "                   prints the result sheet of each saved test, meter download (\";\"\n"
    "                   export) or logger export (delimited text) without opening a window; a\n"
    "                   folder: its .txt and .csv files but the sheets. A time is HH:MM:SS (in a\n"
    "                   file with dates: on the first day readings stand at it) or\n"
    "                   dd.mm.yyyy HH:MM:SS. The baseline window and the mark as given, else the\n"
    "                   mark saved in the file, else every slug found in the curve, one sheet\n"
    "                   each (--slug N keeps one); the passage ends at --end, else where the\n"
    "                   curve is back at its baseline or falls below it (probe out of the\n"
    "                   water). --mass, --cf (mg/L per uS/cm, 0.5), --cf-uncertainty (%, 5) give\n"
    "                   the discharge; --factor the area's factor (the parameter file's);\n"
    "                   --quantity the mode read in a download holding several (\"Cond\");\n"
    "                   --columns the time and conductivity columns of a logger export (names or\n"
    "                   numbers from 1; DATE+TIME,VALUE when the date has a column of its own),\n"
    "                   --date-order its dates' order (day, month or year first); --start the\n"
    "                   clock at time 0 of a file of elapsed seconds or minutes;\n"
    "                   --mass-uncertainty the mass's (%, 1);\n"
    "                   --plan a table (header: fichier;masse;cf;incertitude;base;tracage;fin;\n"
    "                   station;jaugeage) giving each file beside it its own inputs (two rows\n"
    "                   of one jaugeage: its two probes, each its own CF);\n"
    "                   --raw PCT: the conductivity is the meter's raw one, referred to 25 C\n"
    "                   with quantity 2's temperature at PCT %/C (2 usually);\n"
    "                   --sheet writes the sheet (a folder: one sheet per file and slug) in\n"
    "                   Windows-1252, with its picture (_bilan.png); --station, --operator,\n"
    "                   --note head the sheet; --table FILE the season's table (one line per\n"
    "                   sheet written; a folder, a plan or --sheet write it too: in the folder of\n"
    "                   the sheets, else in the working folder, named jaugeages.csv). Exit code 1\n"
    "                   when a file could not be analysed, the others still are.\n"
    "                   --probes (or a third column to --columns, in one logger export): two\n"
    "                   probes of one slug (the two banks, or one downstream of\n"
    "                   the other), each slug of FILE1 paired with the one of FILE2 that rose\n"
    "                   nearest in time (files of elapsed seconds on their own clocks, or both\n"
    "                   --start); --cf2, --cf2-uncertainty probe 2's CF (else probe 1's). One\n"
    "                   sheet: each probe's discharge, their mean, their difference and whether\n"
    "                   the uncertainties allow it (the salt fully mixed) or not.\n";

namespace {

// What is asked of one run, or of one row of a plan. It is copied by value for each file, so that
// a row can change its inputs without touching the others. Probes exclude files and plan (parse
// sees to it); files and a plan may come together.
struct Command {
    QStringList files;
    SaltSettings salt;
    // The number serves the computation, the text goes to the sheet as it was typed. Whoever sets
    // one sets the other, else the sheet would show a factor that was not used.
    double factor = 1.02;
    QString factorText = QStringLiteral("1.02");
    Picks picks;
    QString quantity;
    QString sheet;
    int slug = 0; // 0: every slug found
    LoggerOptions logger;
    QString plan;        // a file of gaugings, one a row, each with its own inputs
    QString table;       // the season's table: named, or found (below)
    bool season = false; // a folder or a plan: the table is written
    QString workingFolder;
    FileDecimalSign tableSign = FileDecimalSign::Comma; // the measurement files'
    // Empty, or exactly two paths, which probesTask reads by index. The same path stands twice
    // when one export holds both probes.
    QStringList probes;                                 // two files of one slug
    QString value2Column;                               // probe 2 in the same logger export
    QString gauging; // a plan's rows of one name: the probes of one gauging
    // Optional, so that a value not given differs from any number given, 0 % included.
    std::optional<double> cf2, cf2Uncertainty; // probe 2's own
};

// A plan: a small table with a header naming its columns (French or English), one row per
// file. The file is found beside the plan; each other cell, when filled, stands for the
// option of the same name. The rows as commands, or nothing with the reason said.
std::optional<std::vector<std::pair<QString, Command>>> readPlan(const Command& base,
                                                                 QTextStream& err) {
    // Returns std::nullopt, which converts to the function's own optional: a refusal is said and
    // returned in one statement.
    const auto fail = [&](const QString& why) {
        err << "Quovalis --analyse : plan " << ShownName(base.plan) << " : " << why << "\n";
        return std::nullopt;
    };
    const FileBytes read = ReadRegularFile(base.plan, 4 * 1024 * 1024);
    if (read.error) return fail(*read.error);
    QStringList lines = cp1252::decodeText(read.bytes).split(QLatin1Char('\n'));
    // Drops the carriage return that Windows line ends leave after the split on line feeds. It
    // also shortens a tab-separated row whose last cells are empty; cell() below reads those as
    // empty all the same.
    for (QString& l : lines)
        l = l.trimmed();
    // An empty QString equals a null one in Qt, so this removes the blank lines. The count that
    // follows then needs a header and at least one row.
    lines.removeAll(QString());
    if (lines.size() < 2) return fail(QStringLiteral("pas de ligne apr\u00E8s l'en-t\u00EAte"));
    // The comma stands unless another separator is strictly more frequent in the header:
    // "fichier;masse;cf" has two semicolons and no comma, hence the semicolon. The rows are split
    // with the header's choice, so a decimal comma in them does no harm there.
    QChar sep = QLatin1Char(',');
    for (const QChar d : {QLatin1Char(';'), QLatin1Char('\t')})
        if (lines[0].count(d) > lines[0].count(sep)) sep = d;
    const QStringList head = lines[0].split(sep);
    // Index of the first header cell matching one of the names, whatever its case, or -1. A
    // missing column is no error here: cell() gives an empty text for -1, and only the file column
    // is required.
    const auto column = [&](std::initializer_list<const char*> names) {
        for (int i = 0; i < head.size(); ++i)
            for (const char* n : names)
                if (head[i].trimmed().compare(QString::fromUtf8(n), Qt::CaseInsensitive) == 0)
                    return i;
        return -1;
    };
    const int file = column({"fichier", "file"});
    if (file < 0) return fail(QStringLiteral("pas de colonne \u00AB fichier \u00BB"));
    const int mass = column({"masse", "mass", "masse_g", "mass_g"}), cf = column({"cf"}),
              unc = column({"incertitude", "uncertainty", "incertitude_cf"}),
              baseline = column({"base", "baseline"}),
              mark = column({"tra\u00E7age", "tracage", "mark"}), end = column({"fin", "end"}),
              station = column({"station", "site"}), gauging = column({"jaugeage", "gauging"});
    const QString folder = QFileInfo(base.plan).absolutePath();
    std::vector<std::pair<QString, Command>> rows;
    for (int r = 1; r < lines.size(); ++r) {
        const QStringList f = lines[r].split(sep);
        // An absent column, a row cut short and a blank cell all give the same empty text, which
        // below means that the command line's value is kept.
        const auto cell = [&](int c) {
            return c >= 0 && c < f.size() ? f[c].trimmed() : QString();
        };
        // r is 1 for the first row under the header, shown as "ligne 2". Blank lines were removed
        // before and are not counted.
        const QString where = QStringLiteral("ligne %1 : ").arg(r + 1);
        // Each row starts from the command line's options, which are thus the defaults of the
        // whole plan. A row starts afresh from base and inherits nothing from the row above it.
        Command c = base;
        c.plan.clear();
        const QString name = cell(file);
        if (name.isEmpty()) return fail(where + QStringLiteral("fichier vide"));
        // An empty cell is a success that leaves target alone. A filled one must be a number of at
        // least 0, and at most 100 when bounded: "100" passes as an uncertainty, "120" does not.
        const auto number = [&](int col, double& target, bool bounded) {
            const QString v = cell(col);
            if (v.isEmpty()) return true;
            const auto x = ParseDecimal(v);
            if (!x || *x < 0 || (bounded && *x > 100)) return false;
            target = *x;
            return true;
        };
        // The empty cell is set apart first: number() would accept it and leave m at 0, and the
        // test for a positive mass would then refuse a row that merely keeps the command line's
        // mass.
        double m = 0;
        if (!cell(mass).isEmpty()) {
            if (!number(mass, m, false) || !(m > 0))
                return fail(where + QStringLiteral("masse <") + cell(mass) +
                            QStringLiteral("> illisible"));
            c.salt.massGrams = m;
        }
        // No such guard is needed for CF: with an empty cell the target still holds the command
        // line's CF, and the test for a positive value falls on that one.
        if (!number(cf, c.salt.cf, false) || !(c.salt.cf > 0))
            return fail(where + QStringLiteral("CF <") + cell(cf) + QStringLiteral("> illisible"));
        if (!number(unc, c.salt.cfUncertaintyPercent, true))
            return fail(where + QStringLiteral("incertitude <") + cell(unc) +
                        QStringLiteral("> illisible ou hors de 0 \u00E0 100"));
        // The assignment inside the condition is meant: a filled cell replaces the pick, and an
        // empty result means it could not be read. With an empty cell the && stops before the
        // assignment, so the command line's window stays. The mark and the end work alike.
        if (!cell(baseline).isEmpty() && !(c.picks.baseline = ParseTimeWindow(cell(baseline))))
            return fail(where + QStringLiteral("base <") + cell(baseline) +
                        QStringLiteral("> illisible"));
        if (!cell(mark).isEmpty() && !(c.picks.mark = ParseTimePick(cell(mark))))
            return fail(where + QStringLiteral("tra\u00E7age <") + cell(mark) +
                        QStringLiteral("> illisible"));
        if (!cell(end).isEmpty() && !(c.picks.end = ParseTimePick(cell(end))))
            return fail(where + QStringLiteral("fin <") + cell(end) +
                        QStringLiteral("> illisible"));
        if (!cell(station).isEmpty()) c.salt.station = cell(station);
        // Set even when empty: no option gives this name, and an empty one means that the row
        // stands alone.
        c.gauging = cell(gauging);
        // A relative name is taken from the plan's folder, not from the current one: "a.txt" in
        // /data/plan.csv is /data/a.txt. An absolute name is kept.
        rows.push_back({QFileInfo(name).isAbsolute() ? name : folder + QLatin1Char('/') + name, c});
    }
    return rows;
}

// The parameter file's values go in first and the arguments are then read from left to right, so
// an option overrides the file and a repeated option keeps its last value. What depends on several
// options is checked after the loop, so their order on the line does not matter. Nothing is
// returned, with the reason said on err, at the first mistake.
std::optional<Command> parse(const QStringList& args, QTextStream& err) {
    Command c;
    // The factor the window would use: the design's without a parameter file, else the file's
    // line 22 read as the window reads it (its default when the line is empty).
    if (QFileInfo::exists(ParameterFilePath())) {
        Options o;
        try {
            ReadOptionLines(ParameterFile(ParameterFilePath()).ReadAllLines(), o, 0);
        } catch (const UserError&) {
            // what was read before a faulty line stands, as in the window
        }
        // Number and text change together or not at all: a text that is no number leaves both at
        // 1.02.
        if (const auto f = ParseDecimal(o.areaFactorText.trimmed())) {
            c.factor = *f;
            c.factorText = o.areaFactorText.trimmed();
        }
        c.tableSign = o.decimalSign == 1 ? FileDecimalSign::Point : FileDecimalSign::Comma;
        // A second try of its own, so that a faulty option line met above does not cost the
        // working folder too.
        try {
            c.workingFolder =
                FolderFromLine(ParameterFile(ParameterFilePath()).ReadParameterLine(1));
        } catch (const UserError&) {
            // no working folder: the current one
        }
    }
    const auto fail = [&](const QString& why) {
        err << "Quovalis --analyse : " << why << "\n";
        return std::nullopt;
    };
    // The index also moves inside the body, past the values an option takes, so that a value is
    // not read again as a file or an option.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Only two dashes make an option; a name with a single dash in front is taken as a file or
        // folder.
        if (!a.startsWith(QStringLiteral("--"))) {
            if (IsFolder(a)) {
                c.season = true;
                // A folder: its measurement files and downloads, not the sheets already there;
                // names as the file system holds them, whatever their encoding.
                const QString folder = a.endsWith(QLatin1Char('/')) ? a : a + QLatin1Char('/');
                // A folder without a match adds nothing; if nothing else was named, the check for
                // an empty list after the loop refuses the command. Leaving out _bilan.txt keeps a
                // second run from reading the sheets a first one wrote there.
                for (const QString& f : RegularFilesIn(a))
                    if ((f.endsWith(QStringLiteral(".txt")) || f.endsWith(QStringLiteral(".csv")) ||
                         f.endsWith(QStringLiteral(".CSV"))) &&
                        !f.endsWith(QStringLiteral("_bilan.txt")))
                        c.files << folder + f;
            } else {
                c.files << a;
            }
            continue;
        }
        // Handled before the common code below because it takes two values. With three arguments
        // and --probes first, i + 2 is 2, still under 3, so both files are there. A following
        // option is refused as a file name, which would otherwise be swallowed.
        if (a == QStringLiteral("--probes")) {
            if (i + 2 >= args.size() || args[i + 1].startsWith(QStringLiteral("--")) ||
                args[i + 2].startsWith(QStringLiteral("--")))
                return fail(QStringLiteral("--probes : deux fichiers attendus"));
            c.probes = {args[i + 1], args[i + 2]};
            i += 2;
            continue;
        }
        // All the other options take exactly one value, so its presence is checked once, here,
        // before knowing which option it is.
        if (i + 1 >= args.size()) return fail(a + QStringLiteral(" sans valeur"));
        const QString v = args[++i];
        // Refuses what is no number and what is negative, and 0 too when positive is asked. The
        // target is written only on success.
        const auto number = [&](double& target, bool positive) {
            const auto x = ParseDecimal(v);
            if (!x || (positive && !(*x > 0)) || *x < 0) return false;
            target = *x;
            return true;
        };
        double x = 0;
        if (a == QStringLiteral("--mass")) {
            if (!number(x, true))
                return fail(QStringLiteral("masse <") + v + QStringLiteral("> illisible"));
            c.salt.massGrams = x;
        } else if (a == QStringLiteral("--cf")) {
            if (!number(c.salt.cf, true))
                return fail(QStringLiteral("CF <") + v + QStringLiteral("> illisible"));
        } else if (a == QStringLiteral("--cf2")) {
            // Read through x because number() fills a plain double and cf2 is an optional, which
            // must stay empty until a valid value is there.
            if (!number(x, true))
                return fail(QStringLiteral("CF de la sonde 2 <") + v +
                            QStringLiteral("> illisible"));
            c.cf2 = x;
        } else if (a == QStringLiteral("--cf2-uncertainty")) {
            if (!number(x, false) || x > 100)
                return fail(QStringLiteral("incertitude <") + v +
                            QStringLiteral("> illisible ou hors de 0 \u00E0 100"));
            c.cf2Uncertainty = x;
        } else if (a == QStringLiteral("--cf-uncertainty")) {
            // Bounded as in the window and in the salt settings file.
            if (!number(c.salt.cfUncertaintyPercent, false) || c.salt.cfUncertaintyPercent > 100)
                return fail(QStringLiteral("incertitude <") + v +
                            QStringLiteral("> illisible ou hors de 0 \u00E0 100"));
        } else if (a == QStringLiteral("--factor")) {
            const auto f = ParseDecimal(v);
            if (!f) return fail(QStringLiteral("facteur <") + v + QStringLiteral("> illisible"));
            c.factor = *f;
            c.factorText = v;
        } else if (a == QStringLiteral("--baseline")) {
            c.picks.baseline = ParseTimeWindow(v);
            if (!c.picks.baseline)
                return fail(
                    QStringLiteral("base <") + v +
                    QStringLiteral("> : HH:MM:SS-HH:MM:SS attendu (ou jj.mm.aaaa HH:MM:SS)"));
        } else if (a == QStringLiteral("--mark")) {
            c.picks.mark = ParseTimePick(v);
            if (!c.picks.mark)
                return fail(QStringLiteral("tra\u00E7age <") + v +
                            QStringLiteral("> : HH:MM:SS attendu (ou jj.mm.aaaa HH:MM:SS)"));
        } else if (a == QStringLiteral("--end")) {
            c.picks.end = ParseTimePick(v);
            if (!c.picks.end)
                return fail(QStringLiteral("fin <") + v +
                            QStringLiteral("> : HH:MM:SS attendu (ou jj.mm.aaaa HH:MM:SS)"));
        } else if (a == QStringLiteral("--slug")) {
            bool ok = false;
            c.slug = v.toInt(&ok);
            // 0 is refused because inside Command it means every slug; a user who wants them all
            // leaves the option out.
            if (!ok || c.slug < 1)
                return fail(QStringLiteral("passage <") + v +
                            QStringLiteral("> : un num\u00E9ro \u00E0 partir de 1 attendu"));
        } else if (a == QStringLiteral("--columns")) {
            const QStringList two = v.split(QLatin1Char(','));
            // A third: probe 2's column in the same export.
            if (two.size() < 2 || two.size() > 3 || two[0].trimmed().isEmpty() ||
                two[1].trimmed().isEmpty() || (two.size() == 3 && two[2].trimmed().isEmpty()))
                return fail(QStringLiteral("colonnes <") + v +
                            QStringLiteral("> : HEURE,VALEUR ou HEURE,VALEUR1,VALEUR2 attendu"));
            if (two.size() == 3) c.value2Column = two[2].trimmed();
            // A date in a column of its own: DATE+TIME.
            const QStringList when = two[0].split(QLatin1Char('+'));
            // The split gives at least one piece. With no "+", front and back are the same piece,
            // the time column; with one, "Jour+Heure,Cond" gives date column Jour, time column
            // Heure and value column Cond.
            if (when.size() > 2 || when.back().trimmed().isEmpty() ||
                when.front().trimmed().isEmpty())
                return fail(QStringLiteral("colonnes <") + v +
                            QStringLiteral("> : HEURE,VALEUR ou DATE+HEURE,VALEUR attendu"));
            if (when.size() == 2) c.logger.dateColumn = when.front().trimmed();
            c.logger.timeColumn = when.back().trimmed();
            c.logger.valueColumn = two[1].trimmed();
        } else if (a == QStringLiteral("--start")) {
            const QDateTime start =
                QDateTime::fromString(v.trimmed(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            // An invalid QDateTime comes from a text of another form and also from a day its month
            // does not have.
            if (!start.isValid())
                return fail(QStringLiteral("d\u00E9but <") + v +
                            QStringLiteral("> : jj.mm.aaaa HH:MM:SS attendu"));
            c.logger.start = start;
        } else if (a == QStringLiteral("--mass-uncertainty")) {
            if (!number(c.salt.massUncertaintyPercent, false) ||
                c.salt.massUncertaintyPercent > 100)
                return fail(QStringLiteral("incertitude <") + v +
                            QStringLiteral("> illisible ou hors de 0 \u00E0 100"));
        } else if (a == QStringLiteral("--date-order")) {
            const QString o = v.toLower();
            if (o == QStringLiteral("jma") || o == QStringLiteral("dmy"))
                c.logger.dateOrder = LoggerOptions::DateOrder::DayFirst;
            else if (o == QStringLiteral("mja") || o == QStringLiteral("mdy"))
                c.logger.dateOrder = LoggerOptions::DateOrder::MonthFirst;
            else if (o == QStringLiteral("amj") || o == QStringLiteral("ymd"))
                c.logger.dateOrder = LoggerOptions::DateOrder::YearFirst;
            else
                return fail(QStringLiteral("ordre des dates <") + v +
                            QStringLiteral("> : jma, mja ou amj attendu"));
        } else if (a == QStringLiteral("--plan")) {
            c.plan = v;
            c.season = true;
        } else if (a == QStringLiteral("--table")) {
            c.table = v;
        } else if (a == QStringLiteral("--raw")) {
            if (!number(c.salt.temperatureCoefficient, false) || c.salt.temperatureCoefficient > 10)
                return fail(QStringLiteral("coefficient <") + v +
                            QStringLiteral("> : en %/\u00B0C, de 0 \u00E0 10"));
            // The coefficient alone would not say that the conductivity is raw, since 0 is an
            // accepted value; this flag does, and it is set even for 0.
            c.salt.rawConductivity = true;
        } else if (a == QStringLiteral("--station")) {
            c.salt.station = v.trimmed();
        } else if (a == QStringLiteral("--operator")) {
            c.salt.operatorName = v.trimmed();
        } else if (a == QStringLiteral("--note")) {
            c.salt.note = v.trimmed();
        } else if (a == QStringLiteral("--quantity")) {
            c.quantity = v;
        } else if (a == QStringLiteral("--sheet")) {
            c.sheet = v;
        } else {
            return fail(QStringLiteral("option inconnue ") + a);
        }
    }
    // The two-column form is turned into the two-probe form, the same file standing for both. This
    // has to come before the checks on probes below, and files must be emptied, else the next one
    // would refuse the command for naming both.
    if (!c.value2Column.isEmpty()) {
        if (c.files.size() != 1 || !c.probes.isEmpty() || !c.plan.isEmpty())
            return fail(QStringLiteral(
                "deux colonnes de conductivit\u00E9 : un seul fichier, sans --probes ni plan"));
        c.probes = {c.files.front(), c.files.front()};
        c.files.clear();
    }
    if (!c.probes.isEmpty() && (!c.files.isEmpty() || !c.plan.isEmpty()))
        return fail(QStringLiteral("--probes se donne seul, sans autre fichier ni plan"));
    // Tests whether the options were given, not their values, so --cf2-uncertainty 0 counts as
    // given. It comes after the block above because a third column fills probes too.
    if ((c.cf2 || c.cf2Uncertainty) && c.probes.isEmpty())
        return fail(QStringLiteral("--cf2 ne sert qu'avec --probes"));
    if (c.files.isEmpty() && c.plan.isEmpty() && c.probes.isEmpty())
        return fail(QStringLiteral("aucun fichier"));
    // No table for plain files without --sheet or --table. Otherwise, with --sheet /out/a.txt and
    // no working folder, the table goes to /out; with an existing working folder it goes there;
    // with --sheet naming an existing folder, into that folder. The last choice takes the first
    // file, which exists because the check above refused a command with no files, plan or probes.
    if (c.table.isEmpty() && (c.season || !c.sheet.isEmpty())) {
        // Beside the sheets, else in the working folder, else beside what was read.
        QString folder = c.sheet;
        if (!QFileInfo(c.sheet).isDir()) folder = c.workingFolder;
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = !c.sheet.isEmpty()    ? QFileInfo(c.sheet).absolutePath()
                     : !c.plan.isEmpty()   ? QFileInfo(c.plan).absolutePath()
                     : !c.probes.isEmpty() ? QFileInfo(c.probes.front()).absolutePath()
                                           : QFileInfo(c.files.front()).absolutePath();
        c.table = QDir(folder).filePath(QString::fromLatin1(SeasonTableName));
    }
    // isDir() is false for a folder that does not exist yet, so it has to be created before the
    // command is run.
    if (!c.sheet.isEmpty() && c.files.size() > 1 && !QFileInfo(c.sheet).isDir())
        return fail(QStringLiteral(
            "--sheet doit nommer un dossier quand plusieurs fichiers sont donn\u00E9s"));
    return c;
}

// Which quantity of a download is read: --quantity's, else the first, the others named.
ChooseQuantity quantityChooser(const Command& c, const QString& path, QTextStream& err) {
    // The lambda holds c, path and err by reference and must not outlive them. readSource uses it
    // within a single call, while all three are alive.
    return [&c, path, &err](
               const std::vector<DownloadQuantity>& quantities) -> std::optional<QuantityChoice> {
        if (!c.quantity.isEmpty()) {
            for (const DownloadQuantity& q : quantities)
                if (q.mode == c.quantity) return QuantityChoice{c.quantity, {}};
            // A quantity asked for by name is never replaced by another: the reason is returned in
            // the choice's second member instead. A download without quantities ends here too when
            // --quantity is given.
            return QuantityChoice{{}, QStringLiteral("pas de grandeur ") + c.quantity};
        }
        if (quantities.size() > 1) {
            QStringList names;
            for (const DownloadQuantity& q : quantities)
                names << q.Label();
            err << path << " : plusieurs grandeurs (" << names.join(QStringLiteral(", "))
                << ") : " << quantities[0].mode << " lue, --quantity pour une autre\n";
        }
        // The test for an empty list comes before quantities[0], which would otherwise read past
        // the end.
        return QuantityChoice{quantities.empty() ? QString() : quantities[0].mode, {}};
    };
}

// A file read for the job, its notes and problems said on err; nothing when it could not be
// read (why said).
std::optional<LoadedTest> readSource(const Command& c, const QString& path,
                                     const LoggerOptions& logger, QTextStream& err) {
    // The shown name is for messages only; the file is opened by its path as given.
    const QString name = ShownName(path);
    const GaugingSource source = ReadGaugingSource(path, quantityChooser(c, path, err), logger);
    // Notes and problems are said before the error is looked at, so that a file that is given up
    // still tells what was met in it.
    if (!source.test.columnsNote.isEmpty()) err << name << " : " << source.test.columnsNote << "\n";
    // A file of thousands of bad lines says so in a few.
    for (const QString& p : ProblemSummary(source.test.problems, 3))
        err << name << " : " << p << "\n";
    if (!source.error.isEmpty()) {
        err << name << " : " << source.error << "\n";
        return std::nullopt;
    }
    return source.test;
}

// The gaugings of `test` (probe 1's) as the command picks and judges them.
GaugingTask taskOf(const Command& c, const QString& path, const LoadedTest& test) {
    GaugingTask t;
    t.source = path;
    t.name1 = ShownName(path);
    // The recording joins the readings to the salt settings they are judged with, so each probe
    // needs its own. It is shared as const: holders of the pointer read it and cannot change it.
    t.one = std::make_shared<const Recording>(SeriesOf(test), c.salt);
    t.picks = c.picks;
    // Kept apart from the picks, so that a mark saved in the file is not mistaken for one given by
    // --mark.
    t.fileMark = test.markIndex;
    t.only = c.slug;
    t.areaFactor = c.factor;
    // The sheet's numbers are given the point whatever the parameter file says; only the season's
    // table follows that file's decimal sign.
    t.sheet = SheetInputs{test.instrument, c.factorText, FileDecimalSign::Point, true};
    return t;
}

// One file: a sheet per gauging it holds.
std::optional<GaugingTask> fileTask(const Command& c, const QString& path, QTextStream& err) {
    const std::optional<LoadedTest> test = readSource(c, path, c.logger, err);
    if (!test) return std::nullopt;
    return taskOf(c, path, *test);
}

// Two probes of one slug: one sheet per slug of probe 1, with probe 2's passage nearest in time.
std::optional<GaugingTask> probesTask(const Command& c, QTextStream& err) {
    // Both probes share the time column, the date order and the start; only the value column
    // differs. For --columns Heure,C1,C2 probe 1 reads C1 and probe 2 reads C2 from the same file.
    LoggerOptions logger2 = c.logger;
    if (!c.value2Column.isEmpty()) logger2.valueColumn = c.value2Column;
    // Both files are read before either is tested, so that one run tells the problems of both.
    const std::optional<LoadedTest> test1 = readSource(c, c.probes[0], c.logger, err);
    const std::optional<LoadedTest> test2 = readSource(c, c.probes[1], logger2, err);
    if (!test1 || !test2) return std::nullopt;
    // Probe 2's values are put on a copy: c is const, and probe 1's recording is made from c.salt
    // by taskOf.
    SaltSettings settings = c.salt;
    settings.cf2 = c.cf2;
    settings.cf2UncertaintyPercent = c.cf2Uncertainty;
    // Picks, saved mark and slug number come from probe 1; probe 2 adds only its path, recording
    // and name.
    GaugingTask t = taskOf(c, c.probes[0], *test1);
    t.source2 = c.probes[1];
    t.two = std::make_shared<const Recording>(SeriesOf(*test2), settings.ForProbe2());
    t.name2 = ShownName(c.probes[1]);
    // Both names are the same file here, so the column is added to tell the probes apart in
    // messages.
    if (!c.value2Column.isEmpty()) {
        t.name1 += QStringLiteral(" (") + c.logger.valueColumn + QLatin1Char(')');
        t.name2 += QStringLiteral(" (") + c.value2Column + QLatin1Char(')');
    }
    return t;
}

// Each gauging's sheet on out, what the user should know of it on err; false when one could not
// be judged or filed.
bool report(const std::vector<GaugingTask>& tasks, const GaugingReport& r, QTextStream& out,
            QTextStream& err) {
    bool first = true;
    for (const FiledGauging& f : r.gaugings) {
        // f.task is an index into the tasks given to the job, so this must be the same list in the
        // same order. One task can come back several times, once for each of its gaugings.
        const GaugingTask& t = tasks[static_cast<std::size_t>(f.task)];
        const QString name = t.two ? t.name1 + QStringLiteral(" + ") + t.name2 : t.name1;
        // A mark that was neither given nor saved is told, with its time, so that the user can
        // check it against the curve. With several slugs the rank follows, as in "(passage 2 sur
        // 3)".
        if (!t.two && f.selection.error.isEmpty() && f.selection.markBy == Chosen::Found)
            err << name << " : tra\u00E7age trouv\u00E9 dans la courbe \u00E0 "
                << ReadingTimeText(t.one->Readings(), f.selection.mark)
                << (f.selection.slugCount > 1 ? QStringLiteral(" (passage %1 sur %2)")
                                                    .arg(f.selection.slug)
                                                    .arg(f.selection.slugCount)
                                              : QString())
                << "\n";
        if (f.one && !t.two)
            for (const Flag& flag : f.one->flags)
                if (flag.code == FlagCode::ImplausibleMass || flag.code == FlagCode::ImplausibleCf)
                    err << name << " : " << FlagText(flag, *f.one) << "\n";
        if (!f.sheetLines.isEmpty()) {
            // The blank line goes between sheets, not before the first. A gauging without sheet
            // lines leaves first as it is.
            if (!first) out << "\n";
            first = false;
            out << "fichier\t" << t.name1 << "\n";
            for (const QString& l : f.sheetLines)
                out << l << "\n";
        }
        if (f.one && f.two) {
            const ProbeAgreement a = CompareProbes(*f.one, *f.two);
            // Without a mean nothing is said. A disagreement between the probes is a message only;
            // the result returned comes from AllDone().
            if (a.mean && !a.agree) err << name << " : " << MixingText(a, QLatin1Char('.')) << "\n";
        }
        if (!f.error.isEmpty())
            err << name << " : " << f.error
                << (f.probe2Unpaired ? QStringLiteral(" (--start pour chacun)") : QString())
                << "\n";
        if (!f.pictureError.isEmpty()) err << name << " : " << f.pictureError << "\n";
    }
    return r.AllDone();
}

} // namespace

int RunAnalyseCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    // parse has already said why on err, so only the exit code is left to give.
    const std::optional<Command> c = parse(args, err);
    if (!c) return 2;
    bool all = true;
    // Each file travels with the Command that applies to it: the common one for files named on the
    // line, the row's own for those of a plan.
    std::vector<std::pair<QString, Command>> runs;
    for (const QString& path : c->files)
        runs.push_back({path, *c});
    std::vector<Command> pairs; // a plan's gaugings of two probes
    if (!c->plan.isEmpty()) {
        const auto plan = readPlan(*c, err);
        if (!plan) return 2;
        // Marks the rows already put in a pair, so that the second one is neither paired again nor
        // run as a file of its own.
        std::vector<bool> paired(plan->size(), false);
        for (std::size_t i = 0; i < plan->size(); ++i) {
            const Command& row = (*plan)[i].second;
            if (row.gauging.isEmpty() || paired[i]) continue;
            // Rows of one name need not follow each other. For the names A, B, A, row 0 finds row
            // 2 and they make a pair; row 1 finds only itself and stays a single file, as does a
            // row without a name.
            std::vector<std::size_t> same{i};
            for (std::size_t j = i + 1; j < plan->size(); ++j)
                if ((*plan)[j].second.gauging == row.gauging) same.push_back(j);
            if (same.size() == 1) continue;
            if (same.size() > 2) {
                err << "Quovalis --analyse : plan " << ShownName(c->plan) << " : jaugeage "
                    << row.gauging << " : " << same.size() << " lignes, deux sondes au plus\n";
                // Stops the whole run, the plan being at fault; no measurement file has been read
                // yet.
                return 2;
            }
            const Command& second = (*plan)[same[1]].second;
            // The first row in the plan is probe 1 and gives the mass, the picks and the station.
            // From the second only the file, the CF and its uncertainty are taken.
            Command probes = row;
            probes.probes = {(*plan)[i].first, (*plan)[same[1]].first};
            probes.cf2 = second.salt.cf;
            probes.cf2Uncertainty = second.salt.cfUncertaintyPercent;
            pairs.push_back(probes);
            paired[i] = paired[same[1]] = true;
        }
        for (std::size_t i = 0; i < plan->size(); ++i)
            if (!paired[i]) runs.push_back((*plan)[i]);
    }
    std::vector<GaugingTask> tasks;
    // A task that could not be made is left out and remembered in all, so the remaining files
    // still go through and the exit code becomes 1.
    const auto add = [&](std::optional<GaugingTask> t) {
        if (t)
            tasks.push_back(std::move(*t));
        else
            all = false;
    };
    // The order here is the order of the tasks, thus of the indexes the report refers to: pairs
    // first, then single files.
    if (!c->probes.isEmpty()) add(probesTask(*c, err));
    for (const Command& probes : pairs)
        add(probesTask(probes, err));
    for (const auto& [path, command] : runs)
        add(fileTask(command, path, err));
    GaugingRequest request;
    // Without --sheet no place is given for a sheet file; the sheet's lines still come back in the
    // report and are printed.
    request.sheetPlace = c->sheet.isEmpty() ? SheetPlace::None : SheetPlace::Given;
    request.sheetPath = c->sheet;
    request.table = c->table;
    request.tableSign = c->tableSign;
    // A line per gauging, once its sheet stands (when one is written); the numbers in the
    // measurement files' decimal sign, as the live table, for the spreadsheet.
    request.tableWithoutSheet = true;
    // The list now belongs to the request: tasks must not be read after this, and the report below
    // is given request.tasks.
    request.tasks = std::move(tasks);
    const GaugingReport r = RunGaugingJob(request);
    if (!report(request.tasks, r, out, err)) all = false;
    // On err like the other messages, so that out holds nothing but sheets.
    if (r.tableWritten) err << "tableau des jaugeages : " << ShownName(c->table) << "\n";
    if (!r.tableError.isEmpty()) err << "Quovalis --analyse : " << r.tableError << "\n";
    // QTextStream buffers what it is given; flushing here has it written before the exit code is
    // returned.
    out.flush();
    err.flush();
    return all ? 0 : 1;
}

} // namespace quovalis
