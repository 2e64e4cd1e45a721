/*
 * Turns the raw bytes of a test file into a LoadedTest, and a LoadedTest into a Series on one time
 * axis in seconds. ReadTestFile decodes and splits the bytes, picks a reader by the header line,
 * and leaves the layouts it does not know to ReadLoggerCsv. The two readers here share
 * forEachDataLine: a line they cannot use is named in `problems` and reading goes on, while
 * `error` is kept for a file that gives nothing. DownloadQuantities lists what a download holds,
 * and a mode from that list can be passed back to ReadTestFile as `quantity`. SeriesOf comes last
 * and depends on the `clock` kind the reader left in the test.
 */
#include "io/test_file_reader.h"

#include "gauging/units.h"
#include "io/logger_csv.h"
#include "util/clock_step.h"
#include "util/cp1252.h"
#include "util/numparse.h"

#include <QDateTime>
#include <QTime>

#include <cmath>

namespace quovalis {
namespace {

constexpr int ShownChars = 40;

// Quotes file content inside a message: control characters such as tabs become '?', so a damaged
// line cannot break the message layout.
QString shown(const QString& text) {
    QString s = text.left(ShownChars);
    for (QChar& c : s)
        if (c.unicode() < 32) c = QLatin1Char('?');
    return s;
}

QString lineNote(int number, const QString& reason) {
    return QStringLiteral("ligne ") + QString::number(number) + QStringLiteral(" : ") + reason;
}

// The lines of a file; a last line without its line end is marked cut.
struct Lines {
    QStringList lines;
    bool lastCut = false;
};

Lines splitLines(const QByteArray& bytes) {
    Lines l;
    l.lines = cp1252::decodeText(bytes).split(QLatin1Char('\n'));
    // A text ending in a line feed splits into one extra empty piece, which is dropped here.
    // Anything else in the last place is a line whose end never arrived. An empty text leaves no
    // lines at all, so callers check for that before taking the header.
    if (l.lines.last().isEmpty())
        l.lines.removeLast();
    else
        l.lastCut = true;
    for (QString& line : l.lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return l;
}

// Each data line after the header with its number in the file; a cut last line is named
// instead, empty lines are passed over.
template <typename Read> void forEachDataLine(const Lines& l, LoadedTest& t, Read read) {
    for (int i = 1; i < l.lines.size(); ++i) {
        const int number = i + 1;
        // A cut line is not parsed even when it looks complete: "12" may be the start of "12.5"
        // and would pass as a valid number.
        if (i == l.lines.size() - 1 && l.lastCut) {
            t.problems << lineNote(number, QStringLiteral("coup\u00E9e (pas de fin de ligne)"));
            return;
        }
        if (!l.lines[i].trimmed().isEmpty()) read(number, l.lines[i]);
    }
}

// The length test insists on two digits for each part, so "9:05:00" is refused.
bool isClock(const QString& text) {
    return text.size() == 8 && QTime::fromString(text, QStringLiteral("HH:mm:ss")).isValid();
}

QString notATestFile(const QString& firstLine) {
    return QStringLiteral("ni un fichier de mesures de Quovalis ni un export \u00AB ; \u00BB "
                          "d'appareil (premi\u00E8re ligne : <") +
           shown(firstLine) + QStringLiteral(">)");
}

bool isMeasurementHeader(const QStringList& f) {
    // The size test comes first because the later terms index into the list; readMeasurementFile
    // in turn relies on this check for its fixed positions up to head[5].
    return f.size() == 6 && f[1] == QStringLiteral("n") && f[2] == QStringLiteral("heure") &&
           f[3] == QStringLiteral("heure-tra\u00E7age") && f[0].contains(QStringLiteral("-heure-"));
}

void readMeasurementFile(const Lines& l, LoadedTest& t) {
    const QStringList head = l.lines[0].split(QLatin1Char('\t'));
    // The last separator counts, so a measurement name may itself contain "-heure-". The 7 below
    // is the length of that separator: "A-heure-B" has its cut at 1 and the instrument starts at
    // 8.
    const int cut = head[0].lastIndexOf(QStringLiteral("-heure-"));
    t.measurementName = head[0].left(cut);
    t.instrument = head[0].mid(cut + 7);
    const int bracket = head[4].indexOf(QLatin1Char('['));
    t.name1 = bracket < 0 ? head[4] : head[4].left(bracket);
    // For "C[mS/cm]" the bracket is at 1 and the size 8, so 5 characters from position 2 are
    // taken: "mS/cm", split into "m" and "S/cm". Without a closing bracket the prefix and unit are
    // not set.
    if (bracket >= 0 && head[4].endsWith(QLatin1Char(']')))
        std::tie(t.prefix, t.unit1) =
            SplitPrefix(head[4].mid(bracket + 1, head[4].size() - bracket - 2));
    t.name2 = head[5];
    forEachDataLine(l, t, [&](int number, const QString& line) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() != 6) {
            t.problems << lineNote(number, QString::number(f.size()) +
                                               QStringLiteral(" champs au lieu de 6"));
            return;
        }
        if (!isClock(f[2])) {
            t.problems << lineNote(number, QStringLiteral("heure <") + shown(f[2]) +
                                               QStringLiteral("> illisible"));
            return;
        }
        if (!f[3].isEmpty() && !isClock(f[3])) {
            t.problems << lineNote(number, QStringLiteral("dur\u00E9e de tra\u00E7age <") +
                                               shown(f[3]) + QStringLiteral("> illisible"));
            return;
        }
        const std::optional<double> v1 = ParseDecimal(f[4]);
        if (!v1) {
            t.problems << lineNote(number, QStringLiteral("valeur <") + shown(f[4]) +
                                               QStringLiteral("> illisible"));
            return;
        }
        // The mark goes to the reading before the first line that carries a plotting time, so this
        // must run before the push. If two readings are stored when that line comes, markIndex
        // becomes 1, the second of them. Later plotting times leave it alone, and rejected lines
        // are not counted.
        if (!f[3].isEmpty() && t.markIndex < 0 && !t.readings.empty())
            t.markIndex = static_cast<int>(t.readings.size()) - 1;
        // Only the first value is required; an unreadable second one becomes NoValue and the
        // reading is kept.
        t.readings.push_back({f[2], 0, 0, *v1, ParseDecimal(f[5]).value_or(NoValue), false});
    });
}

struct DownloadColumns {
    int device = -1, when = -1, value = -1, unit = -1, mode = -1, value2 = -1, unit2 = -1;
    // Device, Value2 and Unit2 are left out because they are optional: a line too short for them
    // is still read, and field() returns an empty text in their place.
    int needed() const { return std::max({when, value, unit, mode}) + 1; }
};

std::optional<DownloadColumns> downloadColumns(const QString& header) {
    const QStringList h = header.split(QLatin1Char(';'));
    DownloadColumns c;
    // Columns are found by name, so their order is free and unknown ones are ignored. If a name
    // occurs twice, the later column wins.
    for (int i = 0; i < h.size(); ++i) {
        const QString name = h[i].trimmed();
        if (name == QStringLiteral("Device"))
            c.device = i;
        else if (name == QStringLiteral("Date/Time"))
            c.when = i;
        else if (name == QStringLiteral("Value"))
            c.value = i;
        else if (name == QStringLiteral("Unit"))
            c.unit = i;
        else if (name == QStringLiteral("Mode"))
            c.mode = i;
        else if (name == QStringLiteral("Value2"))
            c.value2 = i;
        else if (name == QStringLiteral("Unit2"))
            c.unit2 = i;
    }
    if (c.when < 0 || c.value < 0 || c.unit < 0 || c.mode < 0) return std::nullopt;
    return c;
}

QString field(const QStringList& f, int i) {
    return i >= 0 && i < f.size() ? f[i].trimmed() : QString();
}

void readDownload(const Lines& l, const DownloadColumns& c, const QString& quantity,
                  LoadedTest& t) {
    t.kind = LoadedTest::Kind::Download;
    t.clock = ClockKind::Dated;
    QString mode = quantity;
    QString firstUnit, lineUnit;
    forEachDataLine(l, t, [&](int number, const QString& line) {
        const QStringList f = line.split(QLatin1Char(';'));
        if (f.size() < c.needed()) {
            t.problems << lineNote(number,
                                   QString::number(f.size()) + QStringLiteral(" champs, trop peu"));
            return;
        }
        // With no quantity asked for, the first line with enough fields and a mode decides, even
        // if its date or value is then rejected.
        if (mode.isEmpty()) mode = field(f, c.mode);
        // This comes before the date and value checks, so that bad lines of other quantities do
        // not fill the problem list.
        if (field(f, c.mode) != mode) return; // another quantity
        const QDateTime when =
            QDateTime::fromString(field(f, c.when), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        if (!when.isValid()) {
            t.problems << lineNote(number, QStringLiteral("date <") + shown(field(f, c.when)) +
                                               QStringLiteral("> illisible"));
            return;
        }
        const std::optional<double> v1 = ParseDecimal(field(f, c.value));
        if (!v1) {
            t.problems << lineNote(number, QStringLiteral("valeur <") + shown(field(f, c.value)) +
                                               QStringLiteral("> illisible"));
            return;
        }
        const QString unit = field(f, c.unit);
        // The first accepted reading fixes the names and the unit of the whole test; later values
        // are converted to that unit.
        if (t.readings.empty()) {
            t.instrument = field(f, c.device);
            t.name1 = mode;
            std::tie(t.prefix, t.unit1) = SplitPrefix(unit);
            t.unit2 = field(f, c.unit2);
            firstUnit = unit;
            lineUnit = unit;
        }
        double value = *v1;
        // A meter changing its range mid-passage (µS/cm to mS/cm): each line in its own unit,
        // brought to the first line's.
        if (unit != firstUnit) {
            const auto [prefix, bare] = SplitPrefix(unit);
            const auto to = ToMicroSiemensPerCm(prefix, bare);
            const auto from = ToMicroSiemensPerCm(t.prefix, t.unit1);
            if (!to || !from) {
                t.problems << lineNote(number, QStringLiteral("unit\u00E9 <") + shown(unit) +
                                                   QStringLiteral("> au lieu de <") +
                                                   shown(firstUnit) +
                                                   QStringLiteral(">, mesure \u00E9cart\u00E9e"));
                return;
            }
            // Both factors lead to µS/cm, so their quotient leads to the first unit. With a first
            // line in µS/cm, 1.5 mS/cm becomes 1.5 * 1000 / 1 = 1500.
            value *= *to / *from;
        }
        // Compared with the previous accepted line, not the first, so a change of range is noted
        // once and not on each line that follows. Going back to the first unit is noted too,
        // without the conversion text.
        if (unit != lineUnit)
            t.problems << lineNote(
                number, QStringLiteral("unit\u00E9 ") + shown(unit) +
                            (unit == firstUnit ? QString()
                                               : QStringLiteral(", convertie en ") + firstUnit));
        const bool changed = unit != lineUnit;
        lineUnit = unit;
        t.readings.push_back({when.time().toString(QStringLiteral("HH:mm:ss")), ToDateTime(when), 0,
                              value, ParseDecimal(field(f, c.value2)).value_or(NoValue), changed});
    });
}

std::optional<QString> unreadable(const QByteArray& bytes) {
    if (bytes.isEmpty()) return QStringLiteral("fichier vide");
    // A zero byte does not occur in 8-bit text. Looking at the first 4096 bytes is enough to
    // refuse a binary file before decoding it.
    if (bytes.left(4096).contains('\0'))
        return QStringLiteral("fichier binaire, pas un fichier de mesures");
    return std::nullopt;
}

} // namespace

QString DownloadQuantity::Label() const {
    return mode + QStringLiteral(" (") + unit + QLatin1Char(')');
}

std::pair<QString, QString> SplitPrefix(const QString& unit) {
    const QString u = unit.trimmed();
    static const QString prefixes = QStringLiteral("\u00B5\u03BCumkn");
    // A prefix is split off only in front of "S": "mS/cm" gives "m" and "S/cm", whereas "mg/l"
    // stays whole. Both Unicode forms of micro are accepted, and the one found is returned
    // unchanged.
    if (u.size() > 1 && prefixes.contains(u[0]) && (u.mid(1).startsWith(QLatin1Char('S'))))
        return {u.left(1), u.mid(1)};
    return {QString(), u};
}

bool IsDownload(const QByteArray& bytes) {
    if (unreadable(bytes)) return false;
    const QByteArray first = bytes.left(bytes.indexOf('\n'));
    return downloadColumns(cp1252::decodeText(first)).has_value();
}

// Quantities come in order of first appearance, each with the unit of its first line. The count is
// of lines with enough fields; dates and values are not parsed here.
std::vector<DownloadQuantity> DownloadQuantities(const QByteArray& bytes) {
    std::vector<DownloadQuantity> q;
    if (unreadable(bytes)) return q;
    const Lines l = splitLines(bytes);
    if (l.lines.isEmpty()) return q;
    const auto c = downloadColumns(l.lines[0]);
    if (!c) return q;
    for (int i = 1; i < l.lines.size(); ++i) {
        const QStringList f = l.lines[i].split(QLatin1Char(';'));
        // Blank lines drop out here as well: they split into one field, and four distinct required
        // columns need at least four.
        if (f.size() < c->needed()) continue;
        const QString mode = field(f, c->mode);
        auto it = std::find_if(q.begin(), q.end(),
                               [&](const DownloadQuantity& d) { return d.mode == mode; });
        if (it == q.end())
            q.push_back({mode, field(f, c->unit), 1});
        else
            ++it->count;
    }
    return q;
}

LoadedTest ReadTestFile(const QByteArray& bytes, const QString& quantity,
                        const LoggerOptions& logger) {
    LoadedTest t;
    if (const auto why = unreadable(bytes)) {
        t.error = *why;
        return t;
    }
    const Lines l = splitLines(bytes);
    if (l.lines.isEmpty()) {
        t.error = QStringLiteral("fichier vide");
        return t;
    }
    // The two exact headers are tried before ReadLoggerCsv, which accepts free layouts. Its result
    // replaces `t` completely, including any error it set.
    if (isMeasurementHeader(l.lines[0].split(QLatin1Char('\t'))))
        readMeasurementFile(l, t);
    else if (const auto c = downloadColumns(l.lines[0]))
        readDownload(l, *c, quantity, t);
    else if (auto exported = ReadLoggerCsv(l.lines.join(QLatin1Char('\n')), logger))
        t = std::move(*exported);
    else
        t.error = notATestFile(l.lines[0]);
    // An error already set is more precise and is kept; this one covers a recognised file whose
    // lines were all rejected or missing.
    if (t.error.isEmpty() && t.readings.empty()) t.error = QStringLiteral("aucune mesure lisible");
    return t;
}

// With 12 problems and `shown` at 10, the result has 11 entries, the last one standing for the
// remaining 2.
QStringList ProblemSummary(const QStringList& problems, int shown) {
    QStringList out = problems.mid(0, shown);
    if (problems.size() > shown)
        out << QStringLiteral("... et ") + QString::number(problems.size() - shown) +
                   QStringLiteral(" autres lignes ignor\u00E9es");
    return out;
}

Series SeriesOf(const LoadedTest& t) {
    Series s;
    s.clock = t.clock;
    s.prefix = t.prefix;
    s.unit = t.unit1;
    const bool temperature = IsTemperatureUnit(t.unit2);
    const auto& r = t.readings;
    const int firstClock = r.empty()
                               ? 0
                               : QTime::fromString(r.front().clock, QStringLiteral("HH:mm:ss"))
                                         .msecsSinceStartOfDay() /
                                     1000;
    double seconds = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        DateTime when = r[i].when;
        switch (t.clock) {
        case ClockKind::Dated:
            // Milliseconds kept, a clock going back kept as it is: the stretches split there.
            seconds = std::round((r[i].when - r.front().when) * kSecondsPerDay * 1000) / 1000;
            break;
        case ClockKind::TimesOnly:
            // As the live area stepped it; the time of day stands in for a date, counted on.
            if (i > 0) seconds += StepSeconds(r[i - 1].clock, r[i].clock);
            // A start at 06:00:00 gives 1 + 21600 / 86400 = 1.25. The sum is not wrapped at
            // midnight: a start at 23:00:00 plus 7200 s gives about 2.04, so `when` moves on to
            // the next day.
            when = 1 + (firstClock + seconds) / kSecondsPerDay;
            break;
        case ClockKind::Elapsed:
            seconds = r[i].seconds;
            break;
        }
        // Recorded on the same seconds axis as the reading appended next, so each range change
        // falls exactly on a point of the series.
        if (r[i].rangeChanged) s.rangeChanges.push_back(seconds);
        s.Append(seconds, r[i].value1, temperature ? r[i].value2 : NoValue, when);
    }
    // When the second value is not a temperature, the list is emptied and not left as a row of
    // NoValue.
    if (!temperature) s.temperature.clear();
    return s;
}

} // namespace quovalis
