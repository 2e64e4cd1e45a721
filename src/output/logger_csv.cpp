/*
 * Turns a logger's delimited text export, whose layout is not known beforehand, into a LoadedTest.
 * ReadLoggerCsv() settles the delimiter, the first data row, the time columns, the date order and
 * the value column in that order, each step relying on the ones before, and only then converts the
 * rows. The small parsers return nothing for text that is not of their kind, so they serve both to
 * recognise columns on a sample and to read them. The result is empty when the layout is not
 * recognised, and carries an error when it is recognised but cannot be used.
 */
#include "output/logger_csv.h"

#include "util/numparse.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quovalis {
namespace {

constexpr int SampleRows = 200; // data rows looked at to tell the columns apart
constexpr double Most = 0.8;    // share of them a column's role must hold for

// A 12-hour clock's marker, in the languages loggers are set to: true for the afternoon.
std::optional<bool> afternoon(QString token) {
    // Without its dots "p.m." compares equal to "pm". Any other word gives no answer, and
    // parseTime() then refuses the whole text.
    token = token.toLower().remove(QLatin1Char('.'));
    static const QStringList am{QStringLiteral("am"), QStringLiteral("fm"), QStringLiteral("ap")};
    static const QStringList pm{QStringLiteral("pm"), QStringLiteral("em"), QStringLiteral("ip")};
    if (am.contains(token)) return false;
    if (pm.contains(token)) return true;
    return std::nullopt;
}

// "19:04:19", "7:04:19 em", "07:04 PM"; fractions of a second dropped.
std::optional<QTime> parseTime(const QString& text) {
    // Runs of blanks count as one, so what remains is a clock and at most one marker.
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
    // Seconds are read as a decimal number and truncated: "7:04:19.9" gives 19. The field may be
    // absent, in which case they are 0.
    const int s = parts.size() == 3 ? static_cast<int>(parts[2].toDouble(&ok3)) : 0;
    if (!ok1 || !ok2 || !ok3) return std::nullopt;
    if (pm) {
        if (h < 1 || h > 12) return std::nullopt;
        // Hour 12 counts as 0 before the afternoon's 12 is added: 12:15 am is 00:15, 12:15 pm
        // stays 12:15 and 7:04 pm is 19:04.
        h = h % 12 + (*pm ? 12 : 0);
    }
    // QTime does the range check, so "25:00" or "10:61" is refused here.
    const QTime t(h, m, s);
    return t.isValid() ? std::optional(t) : std::nullopt;
}

// The three numbers of a date in the order they are written. Which one is the day is left to
// dateOf(), because a single date may not tell.
struct DateParts {
    int a = 0, b = 0, c = 0;
    bool iso = false;    // year first
    bool dotted = false; // "22.07.2016": day first by convention
};

std::optional<DateParts> dateParts(const QString& text) {
    // The second separator must repeat the first: "22/07/2016" matches, "22/07-2016" does not.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,4})([./-])(\\d{1,2})\\2(\\d{1,4})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    DateParts p{m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
                m.captured(1).size() == 4, m.captured(2) == QStringLiteral(".")};
    // A date that opens with four digits must end in a day of one or two. Otherwise the last
    // number is a year of one, two or four digits, so "22/07/201" is refused.
    if (p.iso ? m.captured(4).size() > 2 : m.captured(4).size() == 3) return std::nullopt;
    return p;
}

QDate dateOf(const DateParts& p, bool dayFirst) {
    if (p.iso) return QDate(p.a, p.b, p.c);
    // Two-digit years turn at 70: 69 becomes 2069 and 70 becomes 1970. A day the calendar lacks
    // gives an invalid QDate, which the row loop checks for.
    const int year = p.c < 100 ? (p.c < 70 ? 2000 + p.c : 1900 + p.c) : p.c;
    return dayFirst ? QDate(year, p.b, p.a) : QDate(year, p.a, p.b);
}

// A field holding a date and a time: its two parts.
std::optional<std::pair<QString, QString>> splitStamp(const QString& text) {
    QString t = text.trimmed();
    // Cuts at the first blank only, so "07/22/16 07:04 PM" leaves "07:04 PM" whole for
    // parseTime(). The "T" is tried only when there is no blank, as in "2016-07-22T19:04".
    qsizetype cut = t.indexOf(QLatin1Char(' '));
    if (cut < 0) cut = t.indexOf(QLatin1Char('T'));
    if (cut < 0) return std::nullopt;
    return std::pair{t.left(cut), t.mid(cut + 1)};
}

bool isNumber(const QString& text) {
    return ParseDecimal(text).has_value();
}

// "µS/cm" in a column's name, as prefix and unit.
std::pair<QString, QString> unitIn(const QString& header) {
    // The micro sign and the Greek mu are different characters that look alike; both, and a plain
    // "u", come out as the micro sign so that later comparisons see one prefix. A name without
    // such a unit gives two empty texts.
    static const QRegularExpression re(QStringLiteral("([\u00B5\u03BCumkn]?)S/(cm|m)\\b"));
    const auto m = re.match(header);
    if (!m.hasMatch()) return {};
    QString prefix = m.captured(1);
    if (prefix == QStringLiteral("u") || prefix == QStringLiteral("\u03BC"))
        prefix = QStringLiteral("\u00B5");
    return {prefix, QStringLiteral("S/") + m.captured(2)};
}

// A name is only a hint, and the caller also requires the column to hold numbers. The word
// boundaries keep "EC" from being found inside "Record".
bool conductivityName(const QString& h) {
    static const QRegularExpression re(
        QStringLiteral("cond|[\u00B5\u03BCumk]?S/(cm|m)\\b|\\bEC\\b|\\bSpC\\b|specific|range"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(h).hasMatch();
}

// Which of several conductivity columns a hydrologist reads, and why.
int preference(const QString& h, QString& why) {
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

// A column named by the options: its name or its number from 1.
int namedColumn(const QString& name, const QStringList& header, int count) {
    bool ok = false;
    const int n = name.toInt(&ok);
    // A whole number is taken as a position even if a column bears it as its name; one outside 1
    // to count finds nothing. Otherwise the name may stop before the comma, so "Low Range" finds
    // "Low Range, µS/cm".
    if (ok) return n >= 1 && n <= count ? n - 1 : -1;
    for (int i = 0; i < header.size(); ++i)
        if (header[i].compare(name, Qt::CaseInsensitive) == 0 ||
            header[i].startsWith(name + QLatin1Char(','), Qt::CaseInsensitive))
            return i;
    return -1;
}

QString quoted(const QString& s) {
    return QStringLiteral("\u00AB ") + s + QStringLiteral(" \u00BB");
}

} // namespace

// Walks the line once, with quoted telling whether a delimiter is text or a cut. There is one
// field more than there are cuts: an empty line gives one empty field, and a closing delimiter
// adds an empty last one. A quote left open runs to the end of the line.
QStringList SplitCsvRow(const QString& line, QChar delimiter) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // A doubled quote inside quotes stands for one quote character. Its second half is
            // skipped, or it would close the field.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == delimiter) {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field.trimmed();
    return fields;
}

std::optional<LoadedTest> ReadLoggerCsv(const QString& text, const LoggerOptions& options) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);

    // The delimiter: the one that cuts the first lines into the same number of fields, two or more.
    QChar delimiter;
    int bestRows = 0;
    for (const QChar d : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')}) {
        int rows = 0;
        for (int i = 0, seen = 0; i < lines.size() && seen < 40; ++i) {
            if (lines[i].trimmed().isEmpty()) continue;
            ++seen;
            if (SplitCsvRow(lines[i], d).size() >= 2) ++rows;
        }
        if (rows > bestRows) {
            bestRows = rows;
            delimiter = d;
        }
    }
    if (bestRows < 2) return std::nullopt;

    // The line number is kept with the fields because blank lines are left out, and the problems
    // must name the line as it stands in the file.
    std::vector<std::pair<int, QStringList>> rows; // line number from 1, fields
    for (int i = 0; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            rows.push_back({i + 1, SplitCsvRow(lines[i], delimiter)});

    // The first data row: it and the two after it hold a time (alone or with its date) and a
    // number.
    const auto dataLike = [](const QStringList& f) {
        bool time = false, number = false;
        for (const QString& x : f) {
            const auto stamp = splitStamp(x);
            // A field is tried as a time before it is tried as a number, and it counts for one of
            // them only. The row "1,07/22/16 07:04:19 PM,412.5" has both.
            if (parseTime(x) || (stamp && dateParts(stamp->first) && parseTime(stamp->second)))
                time = true;
            else if (isNumber(x))
                number = true;
        }
        return time && number;
    };
    // Three rows in a row are required, so that a title line with a date and a number is not taken
    // for the start of the data. The search covers the first 50 filled rows, and an export with
    // fewer than three data rows is not recognised.
    std::size_t first = 0;
    while (first + 2 < rows.size() && first < 50 &&
           !(dataLike(rows[first].second) && dataLike(rows[first + 1].second) &&
             dataLike(rows[first + 2].second)))
        ++first;
    if (first + 2 >= rows.size() || first >= 50) return std::nullopt;
    // The first data row sets the number of columns, and the row just above it gives their names.
    // Missing names are filled with empty ones, so header[c] exists for each column below count.
    const int count = static_cast<int>(rows[first].second.size());
    QStringList header = first > 0 ? rows[first - 1].second : QStringList();
    while (header.size() < count)
        header << QString();
    const std::size_t sampleEnd = std::min(rows.size(), first + SampleRows);
    // The share of sampled rows in which column c passes the test. Rows too short to have the
    // column are left out of both counts, and a column found in no row gets 0. With 160 of 200
    // passing, the share is 0.8 and just reaches Most, which leaves room for event rows and
    // blanks.
    const auto share = [&](int c, auto test) {
        int yes = 0, all = 0;
        for (std::size_t r = first; r < sampleEnd; ++r) {
            const QStringList& f = rows[r].second;
            if (c >= f.size()) continue;
            ++all;
            if (test(f[c])) ++yes;
        }
        return all ? static_cast<double>(yes) / all : 0.0;
    };

    LoadedTest t;
    t.kind = LoadedTest::Kind::Download;
    // The time: a column of dates and times, else a date column and a time column.
    int stampColumn = -1, dateColumn = -1, timeColumn = -1;
    if (!options.timeColumn.isEmpty()) {
        const int c = namedColumn(options.timeColumn, header, count);
        if (c < 0) {
            t.error = QStringLiteral("colonne ") + quoted(options.timeColumn) +
                      QStringLiteral(" introuvable");
            return t;
        }
        stampColumn = c;
    }
    for (int c = 0; c < count && stampColumn < 0; ++c)
        if (share(c, [](const QString& x) {
                const auto s = splitStamp(x);
                return s && dateParts(s->first) && parseTime(s->second);
            }) >= Most)
            stampColumn = c;
    if (stampColumn < 0) {
        for (int c = 0; c < count && dateColumn < 0; ++c)
            if (share(c, [](const QString& x) { return dateParts(x).has_value(); }) >= Most)
                dateColumn = c;
        for (int c = 0; c < count && timeColumn < 0; ++c)
            if (share(c, [](const QString& x) { return parseTime(x).has_value(); }) >= Most)
                timeColumn = c;
        if (dateColumn < 0 || timeColumn < 0) return std::nullopt;
    }

    // The date's order: a day past 12 tells it; else dots mean day first; else the option,
    // else day first, said.
    bool dayFirst = true;
    QString orderNote;
    {
        // Goes through all the data rows, not just the sample, since the date that settles the
        // order may come late: "05/07/2016" tells nothing, "13/07/2016" shows the day first. iso
        // starts true and one date of another form clears it.
        bool dayShown = false, monthShown = false, dotted = false, iso = true;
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
            if (!p->iso && p->a > 12) dayShown = true;
            if (!p->iso && p->b > 12) monthShown = true;
        }
        // "13/07/2016" and "07/13/2016" in one file contradict each other, and either choice would
        // misread some of the rows.
        if (dayShown && monthShown) {
            t.error = QStringLiteral(
                "dates illisibles : jour et mois ne sont pas dans le m\u00EAme ordre partout");
            return t;
        }
        if (options.dateOrder != LoggerOptions::DateOrder::Found) {
            dayFirst = options.dateOrder == LoggerOptions::DateOrder::DayFirst;
            orderNote = dayFirst ? QStringLiteral("jour/mois (donn\u00E9)")
                                 : QStringLiteral("mois/jour (donn\u00E9)");
        } else if (iso) {
            orderNote = QStringLiteral("ann\u00E9e-mois-jour");
        } else if (monthShown) {
            dayFirst = false;
            orderNote = QStringLiteral("mois/jour");
        } else if (dayShown || dotted) {
            orderNote = QStringLiteral("jour/mois");
        } else {
            orderNote = QStringLiteral("jour/mois suppos\u00E9 (--date-order mja sinon)");
        }
    }

    // The conductivity: a column named so, holding numbers; among several, the one preferred.
    int valueColumn = -1;
    QString why;
    if (!options.valueColumn.isEmpty()) {
        valueColumn = namedColumn(options.valueColumn, header, count);
        if (valueColumn < 0) {
            t.error = QStringLiteral("colonne ") + quoted(options.valueColumn) +
                      QStringLiteral(" introuvable");
            return t;
        }
        why = QStringLiteral("donn\u00E9e");
    } else {
        // Starts below the lowest score, so that a high range column, at 0, is still taken when it
        // is the only one. Equal scores keep the leftmost column.
        int best = -1;
        for (int c = 0; c < count; ++c) {
            if (c == stampColumn || c == dateColumn || c == timeColumn ||
                !conductivityName(header[c]))
                continue;
            // Drops a column whose name fits but whose cells are mostly text.
            if (share(c, isNumber) < Most) continue;
            QString reason;
            const int score = preference(header[c], reason);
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
    // Optional: it stays at -1 when no column fits, and the test then has no second quantity. The
    // value column is left out because its own name may mention temperature.
    int temperatureColumn = -1;
    for (int c = 0; c < count && temperatureColumn < 0; ++c)
        if (c != valueColumn && header[c].contains(QStringLiteral("temp"), Qt::CaseInsensitive) &&
            share(c, isNumber) >= Most)
            temperatureColumn = c;

    // A column without a name is shown by its number from 1, the same number namedColumn()
    // accepts.
    const QString valueName =
        header[valueColumn].isEmpty() ? QString::number(valueColumn + 1) : header[valueColumn];
    // "Low Range, µS/cm" gives the name "Low Range", while the unit is looked for in the whole
    // text and gives "µ" and "S/cm".
    t.name1 = valueName.section(QLatin1Char(','), 0, 0).trimmed();
    std::tie(t.prefix, t.unit1) = unitIn(valueName);
    if (temperatureColumn >= 0) {
        t.name2 = header[temperatureColumn].section(QLatin1Char(','), 0, 0).trimmed();
        t.unit2 = QStringLiteral("\u00B0C");
    }
    const QString timeName =
        stampColumn >= 0
            ? quoted(header[stampColumn])
            : quoted(header[dateColumn]) + QStringLiteral(" et ") + quoted(header[timeColumn]);
    t.columnsNote = QStringLiteral("colonnes lues : ") + timeName + QStringLiteral(" (dates ") +
                    orderNote + QStringLiteral("), ") + quoted(valueName) + QStringLiteral(" (") +
                    why + QLatin1Char(')');

    for (std::size_t r = first; r < rows.size(); ++r) {
        const auto& [number, f] = rows[r];
        // number is copied by name because it is a structured binding, which older C++ does not
        // let a lambda capture directly.
        const auto note = [&, number = number](const QString& reason) {
            t.problems << QStringLiteral("ligne ") + QString::number(number) +
                              QStringLiteral(" : ") + reason;
        };
        // Columns not in use are -1 and do not count in the maximum. With the stamp at 1 and the
        // value at 2, a row needs 3 fields. The temperature is left out, so a row cut before it
        // still gives its reading.
        const int need = std::max({stampColumn, dateColumn, timeColumn, valueColumn}) + 1;
        if (f.size() < need) {
            note(QString::number(f.size()) + QStringLiteral(" champs, trop peu"));
            continue;
        }
        // Stays invalid unless a date is read, so the check below catches both unreadable text and
        // an impossible day such as 31/02.
        QDate date;
        std::optional<QTime> time;
        if (stampColumn >= 0) {
            const auto s = splitStamp(f[stampColumn]);
            const auto p = s ? dateParts(s->first) : std::nullopt;
            if (p) date = dateOf(*p, dayFirst);
            if (s) time = parseTime(s->second);
        } else {
            if (const auto p = dateParts(f[dateColumn])) date = dateOf(*p, dayFirst);
            time = parseTime(f[timeColumn]);
        }
        if (!date.isValid() || !time) {
            note(QStringLiteral("date <") +
                 f[stampColumn >= 0 ? stampColumn : dateColumn].left(40) +
                 QStringLiteral("> illisible"));
            continue;
        }
        const auto v = ParseDecimal(f[valueColumn]);
        if (!v) {
            // A logger's event rows ("Coupler Detached") carry no value: passed over.
            if (!f[valueColumn].isEmpty())
                note(QStringLiteral("valeur <") + f[valueColumn].left(40) +
                     QStringLiteral("> illisible"));
            continue;
        }
        const QDateTime when(date, *time);
        t.readings.push_back({time->toString(QStringLiteral("HH:mm:ss")), ToDateTime(when), *v,
                              temperatureColumn >= 0 && temperatureColumn < f.size()
                                  ? ParseDecimal(f[temperatureColumn]).value_or(0)
                                  : 0});
    }
    // The columns were found but no row could be used; the test still carries the problems and the
    // columns note that explain it.
    if (t.readings.empty()) t.error = QStringLiteral("aucune mesure lisible");
    return t;
}

} // namespace quovalis
