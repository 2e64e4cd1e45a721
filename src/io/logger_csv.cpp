/*
 * Reads a data logger's CSV export whose layout is not known beforehand. ReadLoggerCsv settles in
 * turn the delimiter, the first data row, the names above it, the time columns, the date order,
 * the value column and the temperature column, then reads the rows; each step builds on the
 * choices before it. The small functions ahead of it judge single cells, dates and column names.
 * Text that does not look like such an export gives nullopt, so does one without usable times; an
 * export that cannot be used comes back with its error set. A row that does not read is noted in
 * problems and the rest go on.
 */
#include "io/logger_csv.h"

#include "util/csv_row.h"
#include "util/numparse.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quovalis {
namespace {

constexpr int SampleRows = 200; // data rows looked at to tell the columns apart
constexpr double Most = 0.8;    // share of them a column's role must hold for
// Counted over rows that are not blank, since blank lines are dropped before the search for the
// data.
constexpr int MaxTitleRows = 50;

// A 12-hour clock's marker, in the languages loggers are set to: true for the afternoon.
std::optional<bool> afternoon(QString token) {
    // Dots go first, so "p.m." and "PM" both become "pm". A word in neither list gives nullopt,
    // which makes parseTime refuse the whole text.
    token = token.toLower().remove(QLatin1Char('.'));
    static const QStringList am{QStringLiteral("am"), QStringLiteral("fm"), QStringLiteral("ap")};
    static const QStringList pm{QStringLiteral("pm"), QStringLiteral("em"), QStringLiteral("ip")};
    if (am.contains(token)) return false;
    if (pm.contains(token)) return true;
    return std::nullopt;
}

// "19:04:19", "7:04:19 em", "07:04 PM"; fractions of a second dropped.
std::optional<QTime> parseTime(const QString& text) {
    // simplified() trims the text and turns each run of white space into one space, so that a time
    // and its marker split into exactly two tokens.
    const QStringList tokens = text.simplified().split(QLatin1Char(' '));
    if (tokens.isEmpty() || tokens.size() > 2) return std::nullopt;
    std::optional<bool> pm;
    if (tokens.size() == 2) {
        pm = afternoon(tokens[1]);
        if (!pm) return std::nullopt;
    }
    const QStringList parts = tokens[0].split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    bool ok1 = false, ok2 = false, ok3 = true;
    int h = parts[0].toInt(&ok1);
    const int m = parts[1].toInt(&ok2);
    // Read as a decimal and cut by the cast, so "19.9" gives 19 seconds. Without a third part the
    // seconds are 0 and ok3 keeps its initial true.
    const int s = parts.size() == 3 ? static_cast<int>(parts[2].toDouble(&ok3)) : 0;
    if (!ok1 || !ok2 || !ok3) return std::nullopt;
    if (pm) {
        if (h < 1 || h > 12) return std::nullopt;
        // Twelve counts as zero before the half day is added: 12:05 am becomes 00:05, 12:05 pm
        // stays 12:05 and 7 pm becomes 19.
        h = h % 12 + (*pm ? 12 : 0);
    }
    const QTime t(h, m, s);
    // QTime judges the ranges here: hour 24 or minute 60 makes it invalid and the text is refused.
    return t.isValid() ? std::optional(t) : std::nullopt;
}

// The three numbers of a date in the order they are written. Which is day, month or year is left
// open until dateOf is given an order; the flags hold what the writing alone tells.
struct DateParts {
    int a = 0, b = 0, c = 0;
    bool iso = false;       // year first
    bool dotted = false;    // "22.07.2016": day first by convention
    bool shortEnds = false; // "26/06/11": two digits each end, a year at either
};

std::optional<DateParts> dateParts(const QString& text) {
    // The \2 asks for the same separator twice, so "26/06/11" matches and "26/06-11" does not.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,4})([./-])(\\d{1,2})\\2(\\d{1,4})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    DateParts p{m.captured(1).toInt(),
                m.captured(3).toInt(),
                m.captured(4).toInt(),
                m.captured(1).size() == 4,
                m.captured(2) == QStringLiteral("."),
                m.captured(1).size() <= 2 && m.captured(4).size() <= 2};
    // After a year in front the last field may have two digits at most. Otherwise it is a year or
    // a day and three digits fit neither, so "22/07/016" is refused.
    if (p.iso ? m.captured(4).size() > 2 : m.captured(4).size() == 3) return std::nullopt;
    return p;
}

using Order = LoggerOptions::DateOrder;

// Years 0 to 69 fall in the 2000s and 70 to 99 in the 1900s: 16 gives 2016, 70 gives 1970. Larger
// years stay as written.
int fullYear(int y) {
    return y < 100 ? (y < 70 ? 2000 + y : 1900 + y) : y;
}

// A year written first in full overrides the order asked for. Fields that make no real date give
// an invalid QDate, which callers must test. "26/06/11" is 26 June 2011 day first, 11 June 2026
// year first, and invalid month first.
QDate dateOf(const DateParts& p, Order order) {
    if (p.iso) return QDate(p.a, p.b, p.c);
    switch (order) {
    case Order::MonthFirst:
        return QDate(fullYear(p.c), p.a, p.b);
    case Order::YearFirst:
        return p.shortEnds ? QDate(fullYear(p.a), p.b, p.c) : QDate();
    default:
        return QDate(fullYear(p.c), p.b, p.a);
    }
}

// The orders a date may be read in, without a year first written in full.
constexpr Order Orders[] = {Order::DayFirst, Order::MonthFirst, Order::YearFirst};

QString orderName(Order o) {
    switch (o) {
    case Order::MonthFirst:
        return QStringLiteral("mois/jour");
    case Order::YearFirst:
        return QStringLiteral("ann\u00E9e/mois/jour");
    default:
        return QStringLiteral("jour/mois");
    }
}

// These are the words the notes offer after --date-order, while orderName gives the wording shown
// for the order in use.
QString orderCode(Order o) {
    switch (o) {
    case Order::MonthFirst:
        return QStringLiteral("mja");
    case Order::YearFirst:
        return QStringLiteral("amj");
    default:
        return QStringLiteral("jma");
    }
}

// Dates no order can mistake: a year written first in full ("2026-06-11", "20260611") or a
// dotted day first ("11.06.2026"), in the file's name or its lines above the readings.
std::vector<QDate> plainDates(const QString& text) {
    // The look-arounds keep a date from being cut out of a longer run of digits such as a serial
    // number. As the separator may be empty but must repeat, "20260611" and "2026-06-11" match and
    // "2026-0611" does not.
    static const QRegularExpression iso(
        QStringLiteral("(?<!\\d)((?:19|20)\\d\\d)([-_./]?)(\\d\\d)\\2(\\d\\d)(?!\\d)"));
    static const QRegularExpression dotted(
        QStringLiteral("(?<!\\d)(\\d{1,2})\\.(\\d{1,2})\\.((?:19|20)\\d\\d)(?!\\d)"));
    std::vector<QDate> out;
    for (auto it = iso.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        // Eight digits can look like a date without being one: "20261345" matches the pattern, but
        // month 13 makes the date invalid and it is dropped.
        if (d.isValid()) out.push_back(d);
    }
    for (auto it = dotted.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (d.isValid()) out.push_back(d);
    }
    // "26/08/2021", "08/26/2021": a day past twelve tells the order.
    static const QRegularExpression slashed(
        QStringLiteral("(?<!\\d)(\\d{1,2})[/-](\\d{1,2})[/-]((?:19|20)\\d\\d)(?!\\d)"));
    for (auto it = slashed.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const int a = m.captured(1).toInt(), b = m.captured(2).toInt(), y = m.captured(3).toInt();
        // With both numbers at twelve or below, as in "05/06/2021", or both above it, the date
        // stays invalid and is left out: it could not settle an order.
        const QDate d = a > 12 && b <= 12   ? QDate(y, b, a)
                        : b > 12 && a <= 12 ? QDate(y, a, b)
                                            : QDate();
        if (d.isValid()) out.push_back(d);
    }
    return out;
}

// Whether a date's fields fit an order, by their ranges alone.
bool fits(const DateParts& p, Order o) {
    // Month lengths are not looked at: "31/02/2021" fits day first here, and its row is noted as
    // unreadable later, when dateOf gives an invalid date. Year first also needs two digits at
    // most at each end.
    switch (o) {
    case Order::MonthFirst:
        return p.a >= 1 && p.a <= 12 && p.b >= 1 && p.b <= 31;
    case Order::YearFirst:
        return p.shortEnds && p.b >= 1 && p.b <= 12 && p.c >= 1 && p.c <= 31;
    default:
        return p.a >= 1 && p.a <= 31 && p.b >= 1 && p.b <= 12;
    }
}

// A field holding a date and a time: its two parts.
std::optional<std::pair<QString, QString>> splitStamp(const QString& text) {
    QString t = text.trimmed();
    // The first space is tried before the T of "2026-06-11T07:04:19". Cutting at the first one
    // leaves a marker with its time: "22.07.2016 7:04:19 PM" gives "7:04:19 PM" as second part.
    // Neither part is checked here; isStamp does that.
    qsizetype cut = t.indexOf(QLatin1Char(' '));
    if (cut < 0) cut = t.indexOf(QLatin1Char('T'));
    if (cut < 0) return std::nullopt;
    return std::pair{t.left(cut), t.mid(cut + 1)};
}

bool isNumber(const QString& text) {
    return ParseDecimal(text).has_value();
}

// A cell a logger leaves for a reading it has not: not an unreadable one.
bool isMissing(const QString& text) {
    // The empty first alternative makes a blank cell match. The answer is used twice: such cells
    // do not count against a column of readings, and a row without a value is passed over without
    // a note.
    static const QRegularExpression re(
        QStringLiteral("^(|nan|-?inf|n/?a|#n/a|null|none|-+|\\*+|\\?+)$"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(text.trimmed()).hasMatch();
}

bool isStamp(const QString& x) {
    const auto s = splitStamp(x);
    return s && dateParts(s->first) && parseTime(s->second);
}

// "µS/cm" in a column's names, as prefix and unit.
std::pair<QString, QString> unitIn(const QString& header) {
    // Case matters in this pattern, unlike the ones for names, since it tells prefixes apart. The
    // micro sign and the Greek mu are two characters that look alike; both, and a plain u, end up
    // as the micro sign. Without a match both strings are empty, which the caller takes as no unit
    // found.
    static const QRegularExpression re(QStringLiteral("([\u00B5\u03BCumkn]?)S/(cm|m)\\b"));
    const auto m = re.match(header);
    if (!m.hasMatch()) return {};
    QString prefix = m.captured(1);
    if (prefix == QStringLiteral("u") || prefix == QStringLiteral("\u03BC"))
        prefix = QStringLiteral("\u00B5");
    return {prefix, QStringLiteral("S/") + m.captured(2)};
}

bool conductivityName(const QString& h) {
    // EC and SpC must stand as whole words, otherwise "record" would match through its "ec".
    // "Seconds" does match, through "cond", so callers have to set the time columns aside before
    // asking.
    static const QRegularExpression re(
        QStringLiteral(
            "cond|[\u00B5\u03BCumk]?S/(cm|m)\\b|\\bECT?\\b|\\bSpC\\b|specific|range|microsiemens"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(h).hasMatch();
}

// Seconds per unit of a column of elapsed times, from its name: "Time (s)", "temps [min]".
std::optional<double> elapsedUnit(const QString& h) {
    static const QRegularExpression named(
        QStringLiteral("\\b(time|temps|zeit|tiempo|elapsed|dur\u00E9e|seconds?|sec|t)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression seconds(
        QStringLiteral(
            "[(\\[]\\s*(s|sec|secondes?|seconds?)\\s*[)\\]]|\\bseconds?\\b|\\bsecondes?\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression minutes(
        QStringLiteral("[(\\[]\\s*(min|minutes?)\\s*[)\\]]|\\bminutes?\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression hours(QStringLiteral("[(\\[]\\s*(h|heures?|hours?)\\s*[)\\]]"),
                                          QRegularExpression::CaseInsensitiveOption);
    // A time word and a unit are both needed: "Time (s)" gives 1 and "temps [min]" gives 60, while
    // "Time" alone gives nullopt. If joined header lines name several units, minutes win over
    // hours and hours over seconds.
    if (!named.match(h).hasMatch()) return std::nullopt;
    if (minutes.match(h).hasMatch()) return 60.0;
    if (hours.match(h).hasMatch()) return 3600.0;
    if (seconds.match(h).hasMatch()) return 1.0;
    return std::nullopt;
}

// Which of several conductivity columns a hydrologist reads, and why.
int preference(const QString& h, QString& why) {
    // A higher score wins. This test comes before the ranges, so a low range column that is also
    // compensated scores 3, not 2. The reason set in why ends up in the note on the columns read.
    static const QRegularExpression compensated(QStringLiteral("spec|SpC|25|compens|ref"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (compensated.match(h).hasMatch()) {
        why = QStringLiteral(
            "conductivit\u00E9 ramen\u00E9e \u00E0 25 \u00B0C, comme l'\u00E9talonnage de CF");
        return 3;
    }
    if (h.contains(QStringLiteral("low range"), Qt::CaseInsensitive)) {
        why = QStringLiteral("gamme basse, la plus fine");
        return 2;
    }
    if (h.contains(QStringLiteral("high range"), Qt::CaseInsensitive)) {
        why = QStringLiteral("gamme haute");
        return 0;
    }
    why = QStringLiteral("conductivit\u00E9");
    return 1;
}

QString quoted(const QString& s) {
    return QStringLiteral("\u00AB ") + s + QStringLiteral(" \u00BB");
}

// A column's names, one per header line above the data (channel, name, unit, short name).
struct Column {
    // Empty header cells are not stored, so the position of a name here does not tell which header
    // line it came from.
    QStringList names;
    QString Joined() const { return names.join(QStringLiteral(", ")); }
    bool Named(const QString& name) const {
        // A name matches whole or up to a comma, in any case: "conductivity" finds "Conductivity,
        // µS/cm". The last test accepts all header lines joined, which is the form the notes show.
        for (const QString& n : names)
            if (n.compare(name, Qt::CaseInsensitive) == 0 ||
                n.startsWith(name + QLatin1Char(','), Qt::CaseInsensitive))
                return true;
        return Joined().compare(name, Qt::CaseInsensitive) == 0;
    }
    // What the sheet calls it: the name that says conductivity, else the most telling one.
    QString Shown() const {
        for (const QString& n : names)
            if (conductivityName(n)) return n.section(QLatin1Char(','), 0, 0).trimmed();
        // Names of one or two characters are passed over as long as a longer one exists; what
        // follows a comma, often the unit, is cut off.
        for (const QString& n : names)
            if (n.size() > 2) return n.section(QLatin1Char(','), 0, 0).trimmed();
        return names.isEmpty() ? QString() : names.back();
    }
};

// A column named by the options: its name on any header line, or its number from 1.
int namedColumn(const QString& name, const std::vector<Column>& columns) {
    bool ok = false;
    const int n = name.toInt(&ok);
    const int count = static_cast<int>(columns.size());
    // Text that reads as a whole number is taken as a position, even if a column bears that number
    // as its name. With four columns "4" gives index 3, while "0" and "5" give -1.
    if (ok) return n >= 1 && n <= count ? n - 1 : -1;
    for (int i = 0; i < count; ++i)
        if (columns[static_cast<std::size_t>(i)].Named(name)) return i;
    return -1;
}

QChar delimiterOf(const QStringList& lines, int& rowsCut) {
    QChar delimiter;
    rowsCut = 0;
    // The delimiter that cuts the most lines into two fields or more wins, and a tie goes to the
    // earlier in this list. With a header "Time;EC" over five rows like "12:00;3,5", the comma
    // cuts five lines and the semicolon six, so decimal commas do not mislead it.
    for (const QChar d : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')}) {
        int rows = 0;
        for (int i = 0, seen = 0; i < lines.size() && seen < 40; ++i) {
            if (lines[i].trimmed().isEmpty()) continue;
            ++seen;
            if (SplitCsvRow(lines[i], d).size() >= 2) ++rows;
        }
        if (rows > rowsCut) {
            rowsCut = rows;
            delimiter = d;
        }
    }
    return delimiter;
}

} // namespace

std::optional<LoadedTest> ReadLoggerCsv(const QString& text, const LoggerOptions& options) {
    QStringList lines = text.split(QLatin1Char('\n'));
    // Lines ended by a carriage return and a line feed keep the former after the split; left
    // there, it would cling to the last field of each row.
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // A spreadsheet's own hint ("sep=;") names the delimiter on the first line.
    static const QRegularExpression hint(QStringLiteral("^\"?sep=(.)\"?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QChar delimiter;
    if (!lines.isEmpty())
        if (const auto m = hint.match(lines.front().trimmed()); m.hasMatch()) {
            delimiter = m.captured(1).at(0);
            // Cleared and not removed, so that the line numbers given in the problems stay those
            // of the file.
            lines.front().clear();
        }
    int cutRows = 0;
    const QChar counted = delimiterOf(lines, cutRows);
    if (delimiter.isNull()) delimiter = counted;
    // The count is asked for even when a hint named the delimiter: two lines must be cut by a
    // comma, a semicolon or a tab for the text to pass as a table.
    if (cutRows < 2) return std::nullopt;

    // The line number travels with the fields because blank lines are dropped here, so an index
    // into rows no longer tells the line.
    std::vector<std::pair<int, QStringList>> rows; // line number from 1, fields
    for (int i = 0; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            rows.push_back({i + 1, SplitCsvRow(lines[i], delimiter)});

    // The first data row: it and the two after it hold a time (alone or with its date) and a
    // number; else, for times given as elapsed seconds, numbers under a header.
    const auto dataLike = [](const QStringList& f) {
        // A cell counts as a time or as a number, not as both, so a row needs at least two cells
        // to pass.
        bool time = false, number = false;
        for (const QString& x : f) {
            if (parseTime(x) || isStamp(x))
                time = true;
            else if (isNumber(x))
                number = true;
        }
        return time && number;
    };
    const auto numbersLike = [](const QStringList& f) {
        return std::count_if(f.begin(), f.end(), isNumber) >= 2;
    };
    const auto firstOf = [&](auto like) {
        // Three rows in a row must pass, so a title line that happens to hold a time and a number
        // does not start the data, and a file with fewer than three rows is refused. Reaching
        // MaxTitleRows also ends the search with nothing.
        std::size_t first = 0;
        while (first + 2 < rows.size() && first < MaxTitleRows &&
               !(like(rows[first].second) && like(rows[first + 1].second) &&
                 like(rows[first + 2].second)))
            ++first;
        return first + 2 < rows.size() && first < MaxTitleRows ? std::optional(first)
                                                               : std::nullopt;
    };
    bool elapsed = false;
    std::optional<std::size_t> found = firstOf(dataLike);
    if (!found) {
        found = firstOf(numbersLike);
        // Rows of plain numbers need a line above them, since the unit of the elapsed times is
        // taken from a column name. Data that starts on the very first row is therefore refused.
        elapsed = found && *found > 0;
        if (!elapsed) return std::nullopt;
    }
    const std::size_t first = *found;
    // The first data row fixes the number of columns. Other rows may be shorter or longer, hence
    // the size tests wherever a row is indexed.
    const int count = static_cast<int>(rows[first].second.size());
    // The header lines: those right above the data that cut into about as many fields.
    std::vector<Column> columns(static_cast<std::size_t>(count));
    std::size_t headerTop = first;
    // Climbs from the data until a row is too narrow. With five columns, rows of four fields or
    // more are header lines and a title cut in two stops the climb. headerTop also bounds the
    // search for a unit block further down.
    while (headerTop > 0 && rows[headerTop - 1].second.size() >= std::max(2, count - 1))
        --headerTop;
    for (std::size_t r = headerTop; r < first; ++r)
        for (int c = 0; c < count && c < rows[r].second.size(); ++c)
            if (!rows[r].second[c].isEmpty())
                columns[static_cast<std::size_t>(c)].names << rows[r].second[c];
    const auto header = [&](int c) { return columns[static_cast<std::size_t>(c)].Joined(); };
    // The first rows, and as many again spread over the rest: a logger may log nothing for
    // days before the gauging.
    std::vector<std::size_t> sample;
    for (std::size_t r = first; r < rows.size() && r < first + SampleRows; ++r)
        sample.push_back(r);
    if (rows.size() > first + SampleRows) {
        const std::size_t rest = rows.size() - first - SampleRows;
        // With 1000 rows left the stride is 5, which adds 200 rows. Below 400 left it is 1 and all
        // of them are added.
        const std::size_t stride = std::max<std::size_t>(1, rest / SampleRows);
        for (std::size_t r = first + SampleRows; r < rows.size(); r += stride)
            sample.push_back(r);
    }
    // Share of the counted cells that pass the test. Rows too short to have the column are left
    // out of both counts, and a column with no counted cell gives 0, so it fails instead of
    // dividing by zero.
    const auto share = [&](int c, auto test, auto counted) {
        int yes = 0, all = 0;
        for (const std::size_t r : sample) {
            const QStringList& f = rows[r].second;
            if (c >= f.size() || !counted(f[c])) continue;
            ++all;
            if (test(f[c])) ++yes;
        }
        return all ? static_cast<double>(yes) / all : 0.0;
    };
    const auto everyRow = [](const QString&) { return true; };
    const auto shareOf = [&](int c, auto test) { return share(c, test, everyRow); };
    // A column of readings, judged on the cells that hold one.
    const auto readings = [&](int c) {
        // Missing cells are left out of the base: of ten cells with four blank and six numbers,
        // shareOf gives 0.6 and would refuse the column, while this share is 1. The minimum count
        // of numbers keeps out a column that is blank but for a stray cell or two.
        int numbers = 0;
        for (const std::size_t r : sample)
            if (c < rows[r].second.size() && isNumber(rows[r].second[c])) ++numbers;
        return numbers >= std::min<int>(3, static_cast<int>(sample.size())) &&
               share(c, isNumber, [](const QString& x) { return !isMissing(x); }) >= Most;
    };
    const auto isTime = [](const QString& x) { return parseTime(x).has_value(); };
    const auto isDate = [](const QString& x) { return dateParts(x).has_value(); };

    LoadedTest t;
    t.kind = LoadedTest::Kind::Download;
    t.clock = ClockKind::Dated;
    const auto missing = [&](const QString& name) {
        t.error = QStringLiteral("colonne ") + quoted(name) + QStringLiteral(" introuvable");
        return t;
    };
    // The time: a column of dates and times, a date column and a time column, or elapsed times.
    int stampColumn = -1, dateColumn = -1, timeColumn = -1, elapsedColumn = -1;
    double elapsedScale = 1;
    if (!options.dateColumn.isEmpty()) {
        // A date column named by the options is not tested for its content; rows whose date does
        // not read are noted one by one.
        dateColumn = namedColumn(options.dateColumn, columns);
        if (dateColumn < 0) return missing(options.dateColumn);
    }
    if (!options.timeColumn.isEmpty()) {
        const int c = namedColumn(options.timeColumn, columns);
        if (c < 0) return missing(options.timeColumn);
        if (dateColumn >= 0)
            timeColumn = c; // both named: taken as they are, the lines that do not read said
        else if (shareOf(c, isStamp) >= Most)
            stampColumn = c;
        else if (shareOf(c, isTime) >= Most)
            timeColumn = c;
        else if (shareOf(c, isNumber) >= Most) {
            elapsedColumn = c;
            // The user chose this column, so a name without a unit is accepted and read as
            // seconds; the search further down insists on a unit.
            elapsedScale = elapsedUnit(header(c)).value_or(1);
        } else {
            stampColumn = c; // its lines are said unreadable, one by one
        }
    }
    // Whole stamps are looked for before separate columns, and the leftmost column that qualifies
    // is taken. A column set by the options is kept in all of these searches.
    if (stampColumn < 0 && timeColumn < 0 && elapsedColumn < 0 && !elapsed)
        for (int c = 0; c < count && stampColumn < 0; ++c)
            if (shareOf(c, isStamp) >= Most) stampColumn = c;
    if (stampColumn < 0 && elapsedColumn < 0 && !elapsed) {
        for (int c = 0; c < count && dateColumn < 0; ++c)
            if (c != timeColumn && shareOf(c, isDate) >= Most) dateColumn = c;
        for (int c = 0; c < count && timeColumn < 0; ++c)
            if (shareOf(c, isTime) >= Most) timeColumn = c;
        // A time without a date, or a date without a time, cannot place a reading.
        if (dateColumn < 0 || timeColumn < 0) return std::nullopt;
    }
    if (elapsed && elapsedColumn < 0) {
        for (int c = 0; c < count && elapsedColumn < 0; ++c)
            if (const auto unit = elapsedUnit(header(c)); unit && shareOf(c, isNumber) >= Most) {
                elapsedColumn = c;
                elapsedScale = *unit;
            }
        if (elapsedColumn < 0) return std::nullopt;
    }

    // The date's order: the option; else the only one every row allows (dots: day first); else
    // the one a date elsewhere tells; else day first, said with how to change it.
    Order dateOrder = Order::DayFirst;
    QString timeNote;
    if (elapsedColumn >= 0) {
        // Elapsed times become dated ones when the options give the moment they start from;
        // otherwise the readings carry seconds and no date.
        t.clock = options.start ? ClockKind::Dated : ClockKind::Elapsed;
        timeNote =
            (elapsedScale == 60     ? QStringLiteral("minutes")
             : elapsedScale == 3600 ? QStringLiteral("heures")
                                    : QStringLiteral("secondes")) +
            QStringLiteral(" depuis le d\u00E9but") +
            (options.start ? QStringLiteral(", d\u00E9but le ") +
                                 options.start->toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))
                           : QStringLiteral(", sans heure (--start pour la donner)"));
    } else {
        // The orders every row's date allows, by its fields' ranges.
        bool dotted = false, iso = true;
        // Indexed as Orders is, so allowed[0] stands for day first in the tests below.
        bool allowed[3] = {true, true, true};
        std::optional<DateParts> firstDate, lastDate;
        // All rows are looked at, not just the sample, because a single date can rule out an
        // order: after many like "05/06/11", one "26/06/11" closes month first and leaves day
        // first and year first open.
        for (std::size_t r = first; r < rows.size(); ++r) {
            const QStringList& f = rows[r].second;
            const int c = stampColumn >= 0 ? stampColumn : dateColumn;
            if (c >= f.size()) continue;
            const auto s =
                stampColumn >= 0 ? splitStamp(f[c]) : std::optional(std::pair{f[c], QString()});
            if (!s) continue;
            const auto p = dateParts(s->first);
            if (!p) continue;
            iso = iso && p->iso;
            dotted = dotted || p->dotted;
            // A year first in full says its own order and must not narrow the choice for the
            // others.
            if (p->iso) continue;
            for (int k = 0; k < 3; ++k)
                allowed[k] = allowed[k] && fits(*p, Orders[k]);
            if (!firstDate) firstDate = p;
            lastDate = p;
        }
        std::vector<Order> open;
        for (int k = 0; k < 3; ++k)
            if (allowed[k]) open.push_back(Orders[k]);
        // Comes before the option is looked at, so naming an order does not get past it.
        // "26/06/2021" in one row and "06/26/2021" in another close day first and month first, and
        // four-digit years close year first.
        if (!iso && open.empty()) {
            t.error = QStringLiteral(
                "dates illisibles : jour et mois ne sont pas dans le m\u00EAme ordre partout");
            return t;
        }
        // The other orders, as the option names them.
        const auto others = [&](Order read) {
            QStringList codes;
            for (const Order o : open)
                if (o != read) codes << orderCode(o);
            return QStringLiteral("--date-order ") + codes.join(QStringLiteral(" ou ")) +
                   QStringLiteral(" sinon");
        };
        // Several orders open: the one that puts the readings nearest a date no order can
        // mistake, in the file's name or its lines above the readings.
        const auto byReference = [&]() -> std::optional<std::pair<Order, QString>> {
            const auto nearest = [&](const std::vector<QDate>& refs) -> std::optional<Order> {
                if (refs.empty() || !firstDate) return std::nullopt;
                std::optional<Order> best;
                qint64 bestDays = 0;
                bool tie = false;
                for (const Order o : open) {
                    // The first and last dates stand for the whole span of readings. An order
                    // under which either is not a real date is left out.
                    const QDate from = dateOf(*firstDate, o), to = dateOf(*lastDate, o);
                    if (!from.isValid() || !to.isValid()) continue;
                    qint64 days = -1;
                    for (const QDate& ref : refs) {
                        // Days between the reference and the span, 0 inside it; min and max allow
                        // for rows that run from newest to oldest. For "26/06/11" to "26/06/12"
                        // and a file named with 20260611, year first gives 0 days and day first
                        // some fourteen years, so year first is chosen.
                        const qint64 d = ref < std::min(from, to)   ? ref.daysTo(std::min(from, to))
                                         : ref > std::max(from, to) ? std::max(from, to).daysTo(ref)
                                                                    : 0;
                        if (days < 0 || d < days) days = d;
                    }
                    if (!best || days < bestDays) {
                        best = o;
                        bestDays = days;
                        tie = false;
                    } else if (days == bestDays) {
                        tie = true;
                    }
                }
                // Two orders equally near prove nothing, so the caller goes on to the next source.
                // A nearer order found later clears an earlier tie.
                return tie ? std::nullopt : best;
            };
            if (const auto o = nearest(plainDates(options.fileName)))
                return std::pair{*o, QStringLiteral("d'apr\u00E8s le nom du fichier")};
            QString above;
            for (int i = 0; i + 1 < rows[first].first; ++i)
                above += lines[i] + QLatin1Char('\n');
            if (const auto o = nearest(plainDates(above)))
                return std::pair{*o, QStringLiteral("d'apr\u00E8s l'en-t\u00EAte du fichier")};
            return std::nullopt;
        };
        Order order = Order::DayFirst;
        if (options.dateOrder != Order::Found) {
            // An order given by the user is not weighed against the rows; dates that do not exist
            // under it are noted as unreadable later.
            order = options.dateOrder;
            timeNote = orderName(order) + QStringLiteral(" (donn\u00E9)");
        } else if (iso) {
            // The order is left at day first without effect, since dateOf reads a full year in
            // front before it looks at the order.
            timeNote = QStringLiteral("ann\u00E9e-mois-jour");
        } else if (open.size() == 1 || (dotted && allowed[0])) {
            // Dots settle it for day first as long as all the rows allow that, even with other
            // orders open. Otherwise this is the single order left.
            order = dotted && allowed[0] ? Order::DayFirst : open.front();
            timeNote = orderName(order);
        } else if (const auto ref = byReference()) {
            order = ref->first;
            timeNote = orderName(order) + QStringLiteral(" (") + ref->second +
                       QStringLiteral(" ; ") + others(order) + QLatin1Char(')');
        } else {
            // Not empty at this point, as that case has returned with an error. The front follows
            // Orders: day first if still open, then month first. The note says it is assumed and
            // how to choose another.
            order = open.front();
            timeNote = orderName(order) + QStringLiteral(" suppos\u00E9 (") + others(order) +
                       QLatin1Char(')');
        }
        dateOrder = order;
        timeNote = QStringLiteral("dates ") + timeNote;
    }

    // The conductivity: a column named so, holding numbers; among several, the one preferred.
    const auto timeColumnOf = [&](int c) {
        // Roles not in use hold -1, which equals no column index.
        return c == stampColumn || c == dateColumn || c == timeColumn || c == elapsedColumn;
    };
    int valueColumn = -1;
    QString why;
    if (!options.valueColumn.isEmpty()) {
        // Taken as named, without a test of its name or its numbers.
        valueColumn = namedColumn(options.valueColumn, columns);
        if (valueColumn < 0) return missing(options.valueColumn);
        why = QStringLiteral("donn\u00E9e");
    } else {
        int best = -1;
        for (int c = 0; c < count; ++c) {
            // Time columns are set aside first: a name such as "Time (seconds)" would pass the
            // conductivity test by the letters "cond".
            if (timeColumnOf(c) || !conductivityName(header(c))) continue;
            if (!readings(c)) continue;
            QString reason;
            const int score = preference(header(c), reason);
            // Being strict, it leaves equal scores to the leftmost column. As best starts at -1, a
            // high range column scoring 0 is still taken when it is alone.
            if (score > best) {
                best = score;
                valueColumn = c;
                why = reason;
            }
        }
        if (valueColumn < 0) {
            t.error = QStringLiteral("export d'enregistreur sans colonne de conductivit\u00E9 "
                                     "(--columns HEURE,VALEUR pour la donner)");
            return t;
        }
    }
    // A temperature column: its blank cells are readings without one, not unreadable ones.
    const auto numbersWhereFilled = [&](int c) {
        // Half the rows must hold something, and numbers must make up 0.8 of what is held. With 60
        // of 100 cells filled, at least 48 must be numbers.
        const double filled = shareOf(c, [](const QString& x) { return !isMissing(x); });
        return filled >= 0.5 && shareOf(c, isNumber) >= Most * filled;
    };
    int temperatureColumn = -1;
    // "Temps" contains "temp", so leaving out the time columns also keeps a French time column
    // from being read as a temperature. The first fitting column is taken, and having none is no
    // error.
    for (int c = 0; c < count && temperatureColumn < 0; ++c)
        if (c != valueColumn && !timeColumnOf(c) &&
            header(c).contains(QStringLiteral("temp"), Qt::CaseInsensitive) &&
            numbersWhereFilled(c))
            temperatureColumn = c;

    const Column& value = columns[static_cast<std::size_t>(valueColumn)];
    // A column without a name goes by its number from 1, the same number the options accept for
    // it.
    const QString valueName =
        header(valueColumn).isEmpty() ? QString::number(valueColumn + 1) : header(valueColumn);
    t.name1 = value.names.isEmpty() ? valueName : value.Shown();
    std::tie(t.prefix, t.unit1) = unitIn(valueName);
    // A level logger's units stand in a block above the header: a quantity's name on a line,
    // "UNIT: µS/cm" under it.
    if (t.unit1.isEmpty()) {
        static const QRegularExpression unitLine(QStringLiteral("^units?\\s*[:=]\\s*(.+)$"),
                                                 QRegularExpression::CaseInsensitiveOption);
        // Stops short of the header lines, as both lines of a pair must stand above them. Fields
        // are joined again with spaces because the delimiter may have cut these lines too. The
        // name must match the value column, so the unit of another quantity in the block is not
        // picked up.
        for (std::size_t r = 0; r + 1 < headerTop && t.unit1.isEmpty(); ++r) {
            const QString name = rows[r].second.join(QLatin1Char(' ')).trimmed();
            const auto m = unitLine.match(rows[r + 1].second.join(QLatin1Char(' ')).trimmed());
            if (m.hasMatch() && value.Named(name))
                std::tie(t.prefix, t.unit1) = unitIn(m.captured(1));
        }
    }
    if (temperatureColumn >= 0) {
        t.name2 = columns[static_cast<std::size_t>(temperatureColumn)].Shown();
        t.unit2 = QStringLiteral("\u00B0C");
    }
    const auto nameOf = [&](int c) {
        return quoted(header(c).isEmpty() ? QString::number(c + 1) : header(c));
    };
    const QString timeName = stampColumn >= 0 ? nameOf(stampColumn)
                             : elapsedColumn >= 0
                                 ? nameOf(elapsedColumn)
                                 : nameOf(dateColumn) + QStringLiteral(" et ") + nameOf(timeColumn);
    t.columnsNote = QStringLiteral("colonnes lues : ") + timeName + QStringLiteral(" (") +
                    timeNote + QStringLiteral("), ") + quoted(valueName) + QStringLiteral(" (") +
                    why + QLatin1Char(')');

    // The temperature column is left out on purpose of the minimum: with the stamp in column 1,
    // the value in 2 and the temperature in 3, a row of two fields is still read.
    const int need =
        std::max({stampColumn, dateColumn, timeColumn, elapsedColumn, valueColumn}) + 1;
    for (std::size_t r = first; r < rows.size(); ++r) {
        const auto& [number, f] = rows[r];
        const auto note = [&, number = number](const QString& reason) {
            t.problems << QStringLiteral("ligne ") + QString::number(number) +
                              QStringLiteral(" : ") + reason;
        };
        if (f.size() < need) {
            note(QString::number(f.size()) + QStringLiteral(" champs, trop peu"));
            continue;
        }
        LoadedReading reading;
        if (elapsedColumn >= 0) {
            const auto s = ParseDecimal(f[elapsedColumn]);
            // The bound of 1e9 seconds keeps the product with 1000 below far within what a 64-bit
            // integer holds, and non-finite values are refused before they reach llround.
            if (!s || !std::isfinite(*s) || std::fabs(*s * elapsedScale) > 1e9) {
                note(QStringLiteral("temps <") + f[elapsedColumn].left(40) +
                     QStringLiteral("> illisible"));
                continue;
            }
            reading.seconds = *s * elapsedScale;
            const qint64 ms = std::llround(reading.seconds * 1000);
            // Wraps at each full day: 90000 seconds, or 25 hours, show as 01:00:00. A start time
            // given by the options replaces this with the real time of day.
            reading.clock =
                QTime(0, 0).addMSecs(ms % (86400LL * 1000)).toString(QStringLiteral("HH:mm:ss"));
            if (options.start) {
                const QDateTime at = options.start->addMSecs(ms);
                reading.when = ToDateTime(at);
                reading.clock = at.time().toString(QStringLiteral("HH:mm:ss"));
            }
        } else {
            QDate date;
            std::optional<QTime> time;
            if (stampColumn >= 0) {
                const auto s = splitStamp(f[stampColumn]);
                const auto p = s ? dateParts(s->first) : std::nullopt;
                if (p) date = dateOf(*p, dateOrder);
                if (s) time = parseTime(s->second);
            } else {
                if (const auto p = dateParts(f[dateColumn])) date = dateOf(*p, dateOrder);
                time = parseTime(f[timeColumn]);
            }
            if (!date.isValid() || !time) {
                // Names the cell at fault: the stamp if there is one, the time if the date was
                // good, else the date, also when both are bad.
                const int c = stampColumn >= 0 ? stampColumn
                              : date.isValid() ? timeColumn
                                               : dateColumn;
                note(QStringLiteral("date <") + f[c].left(40) + QStringLiteral("> illisible"));
                continue;
            }
            reading.when = ToDateTime(QDateTime(date, *time));
            reading.clock = time->toString(QStringLiteral("HH:mm:ss"));
        }
        // The value is looked at after the time, so a row with an unreadable time is noted even if
        // its value cell is empty.
        const auto v = ParseDecimal(f[valueColumn]);
        if (!v || !std::isfinite(*v)) {
            // A logger's event rows ("Coupler Detached") carry no value: passed over.
            if (!isMissing(f[valueColumn]))
                note(QStringLiteral("valeur <") + f[valueColumn].left(40) +
                     QStringLiteral("> illisible"));
            continue;
        }
        reading.value1 = *v;
        // A temperature that does not read becomes NoValue and the reading is kept; a row that
        // ends before this column keeps the value a new LoadedReading starts with.
        if (temperatureColumn >= 0 && temperatureColumn < f.size())
            reading.value2 = ParseDecimal(f[temperatureColumn]).value_or(NoValue);
        t.readings.push_back(reading);
    }
    // Elapsed times from the first reading.
    if (elapsedColumn >= 0 && !t.readings.empty()) {
        // Copied before the loop, because the first pass sets the front reading itself to 0: times
        // 30, 35 and 40 become 0, 5 and 10. The clock text and the date set above still count from
        // the file's own zero.
        const double zero = t.readings.front().seconds;
        for (LoadedReading& r : t.readings)
            r.seconds -= zero;
    }
    // The reasons gathered row by row stay in problems beside this error.
    if (t.readings.empty()) t.error = QStringLiteral("aucune mesure lisible");
    return t;
}

} // namespace quovalis
