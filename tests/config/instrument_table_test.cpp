/*
 * Checks how the instrument table travels between its text file and memory: loading, saving,
 * splitting and quoting lines, and what the user is told when a file is missing, damaged or cannot
 * be written. The fixture gives each test its own temporary folder and a recorder that collects
 * messages and supplies the answers to questions. Many tests replace one line of the example file,
 * load it, then look at cells, messages and the returned LoadResult. The last ones also write
 * through ParameterFile, which reports its failures through WriteError.
 */
#include "config/instrument_table.h"
#include "config/parameter_file.h"
#include "dialog_recorder.h"
#include "fixture_path.h"
#include "util/cp1252.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

class InstrumentFile : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        table.InitInstrumentTable();
    }
    QString path(const char* name = "Quovalis.ini") const {
        return dir.filePath(QString::fromUtf8(name));
    }
    // ASSERT_TRUE returns from the function it stands in, so the helper has to be void, and a
    // failure here ends the helper, not the calling test. WriteOnly truncates, so a second write
    // to the same path leaves nothing of the first.
    void write(const QString& p, const QByteArray& bytes) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file of the example table whose line `lineNo` (1-based) is replaced.
    QByteArray exampleWithLine(int lineNo, const QByteArray& line) {
        QList<QByteArray> lines = ReadBytes(TestDataPath("config/data/example.ini")).split('\n');
        lines[lineNo - 1] = line + '\r';
        return lines.join('\n');
    }

    QTemporaryDir dir;
    InstrumentTable table;
    DialogRecorder dialogs;
};

TEST_F(InstrumentFile, MissingFileIsCreatedFromTheExampleByteForByte) {
    EXPECT_EQ(LoadInstrumentTable(table, path(), false), LoadResult::Created);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0],
              u8("fichier de paramètrage <") + path() + u8(">  non trouvé ..."));
    EXPECT_EQ(ReadBytes(path()), ReadBytes(TestDataPath("config/data/example.ini")));
    // Cell and SetCell take the column first, then the row.
    EXPECT_EQ(table.Cell(1, 1), u8("x"));
    EXPECT_EQ(table.Cell(1, 3), u8(" "));
    EXPECT_EQ(table.Cell(6, 2), u8("température"));
    EXPECT_EQ(table.Cell(5, 2), u8(" "));
}

TEST_F(InstrumentFile, LoadThenSaveGivesTheSameBytes) {
    const QByteArray original = ReadBytes(TestDataPath("config/data/example.ini"));
    write(path(), original);
    EXPECT_EQ(LoadInstrumentTable(table, path(), false), LoadResult::Loaded);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The flag is raised by hand so that its clearing by the successful save can be seen. A failed
    // or declined save leaves it up.
    table.TableModified = true;
    ASSERT_TRUE(SaveInstrumentTable(table, path("again.ini")));
    EXPECT_FALSE(table.TableModified);
    EXPECT_EQ(ReadBytes(path("again.ini")), original);
}

TEST_F(InstrumentFile, LinesEndingInLineFeedOnlyAreRead) {
    QByteArray lf = ReadBytes(TestDataPath("config/data/example.ini"));
    lf.replace("\r\n", "\n");
    write(path(), lf);
    ASSERT_EQ(LoadInstrumentTable(table, path(), false), LoadResult::Loaded);
    // Column 15 is the last cell of its line, the one that would lose its ':' if a carriage return
    // were cut off without checking that it is there.
    EXPECT_EQ(table.Cell(15, 1), u8(":"));
    EXPECT_EQ(table.Cell(2, 1), u8("WTW3430"));
}

TEST_F(InstrumentFile, NearlyEmptyRowsBecomeExampleRows) {
    write(path(), exampleWithLine(4, "1,,,,,,,,,,,,,,,"));
    ASSERT_EQ(LoadInstrumentTable(table, path(), false), LoadResult::Loaded);
    EXPECT_EQ(table.RowAt(1), InstrumentTable::ParseLine(InstrumentTable::ExampleLine(1)));
    EXPECT_EQ(table.Cell(1, 1), u8("x"));

    write(path(), exampleWithLine(5, ""));
    ASSERT_EQ(LoadInstrumentTable(table, path(), false), LoadResult::Loaded);
    EXPECT_EQ(table.RowAt(2),
              InstrumentTable::ParseLine(u8("2, ,") + InstrumentTable::ExampleQuantity2Text()));
}

TEST_F(InstrumentFile, UnquotedBlankSplitsACellQuotedDoesNot) {
    // Without quotes the blank ends the cell: "3430" lands in column 3 and pushes COM7 to column
    // 4. With quotes COM7 stays in column 3.
    write(path(), exampleWithLine(4, "1,x,WTW 3430,COM7,9600"));
    ASSERT_EQ(LoadInstrumentTable(table, path(), false), LoadResult::Loaded);
    EXPECT_EQ(table.Cell(2, 1), u8("WTW"));
    EXPECT_EQ(table.Cell(3, 1), u8("3430"));
    EXPECT_EQ(table.Cell(4, 1), u8("COM7"));

    write(path(), exampleWithLine(4, "1,x,\"WTW 3430\",COM7,9600"));
    ASSERT_EQ(LoadInstrumentTable(table, path(), false), LoadResult::Loaded);
    EXPECT_EQ(table.Cell(2, 1), u8("WTW 3430"));
    EXPECT_EQ(table.Cell(3, 1), u8("COM7"));
}

TEST_F(InstrumentFile, RowCountComesFromTheFile) {
    // The count includes row 0, so the minimum of 3 tested below is row 0 plus the two rows of one
    // instrument. Added rows alternate like the example's: row 19 is a first quantity and carries
    // the instrument name, row 20 is a second quantity.
    write(path(), exampleWithLine(2, "21"));
    ASSERT_EQ(LoadInstrumentTable(table, path(), false), LoadResult::Loaded);
    EXPECT_EQ(table.RowCount(), 21);
    EXPECT_EQ(table.Cell(2, 19),
              u8("WTW3430")); // rows beyond the file's lines come from the example
    EXPECT_EQ(table.Cell(6, 20), u8("température"));

    write(path(), exampleWithLine(2, "1"));
    ASSERT_EQ(LoadInstrumentTable(table, path(), false), LoadResult::Loaded);
    EXPECT_EQ(table.RowCount(), 3); // one complete instrument at least
    EXPECT_EQ(table.Cell(6, 2), u8("température"));
}

TEST_F(InstrumentFile, ChangedColumnCountIsReportedAndLoaded) {
    write(path(), exampleWithLine(1, "15"));
    ASSERT_EQ(LoadInstrumentTable(table, path(), false), LoadResult::Loaded);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0],
              u8("le nombre de colonnes a changé de 15  à  16 il faudra réenregistrer"));
    EXPECT_EQ(table.Cell(2, 1), u8("WTW3430"));
}

TEST_F(InstrumentFile, DeclinedQuestionChangesNothing) {
    write(path(), exampleWithLine(4, "1,x,Other,COM3"));
    table.SetCell(2, 1, u8("Mine"));
    dialogs.answers = {false};
    EXPECT_EQ(LoadInstrumentTable(table, path(), true), LoadResult::Declined);
    EXPECT_EQ(dialogs.questions,
              QStringList{u8(" écraser les PARAMETRES actuels avec ceux enregistrés ?")});
    EXPECT_EQ(table.Cell(2, 1), u8("Mine"));

    dialogs.answers = {true};
    EXPECT_EQ(LoadInstrumentTable(table, path(), true), LoadResult::Loaded);
    EXPECT_EQ(table.Cell(2, 1), u8("Other"));
}

TEST_F(InstrumentFile, MalformedHeaderLeavesTheTableAndNamesTheFile) {
    table.FillExampleInstruments();
    table.SetCell(2, 1, u8("Mine"));
    // 999999999 is a readable integer, so the last case is refused for the size of the count, the
    // others for a count that is unreadable or absent. After each failure the table must still
    // have its 11 rows and the typed "Mine".
    const struct {
        QByteArray bytes;
        const char* reason;
    } cases[] = {{"seize\r\n11\r\n", "ligne 1"},
                 {"16\r\n\r\n", "ligne 2"},
                 {"", "ligne 1"},
                 {"16\r\n999999999\r\n", "lignes annonc"}};
    for (const auto& c : cases) {
        dialogs.messages.clear();
        write(path(), c.bytes);
        EXPECT_EQ(LoadInstrumentTable(table, path(), false), LoadResult::Failed) << c.reason;
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].contains(path())) << dialogs.messages[0].toStdString();
        EXPECT_TRUE(dialogs.messages[0].contains(u8(c.reason)))
            << dialogs.messages[0].toStdString();
        EXPECT_EQ(table.Cell(2, 1), u8("Mine"));
        EXPECT_EQ(table.RowCount(), 11);
    }
}

TEST_F(InstrumentFile, UnwritableFileIsReportedAndStaysModified) {
    table.FillExampleInstruments();
    table.TableModified = true;
    const QString blocked = dir.filePath(QStringLiteral("no/such/folder/Quovalis.ini"));
    EXPECT_FALSE(SaveInstrumentTable(table, blocked));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(blocked));
    EXPECT_TRUE(table.TableModified);
}

TEST_F(InstrumentFile, NearlyEmptyFirstRowAsksBeforeSaving) {
    table.FillExampleInstruments();
    // The row keeps nothing but its number. A refusal must write no file and leave the table
    // marked as modified, so that it is not taken for saved.
    table.SetRow(1, InstrumentTable::ParseLine(u8("1")));
    table.TableModified = true;
    dialogs.answers = {false};
    EXPECT_FALSE(SaveInstrumentTable(table, path()));
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(table.TableModified);
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].startsWith(u8("la ligne 1 du tableau est quasi vide")));

    dialogs.answers = {true};
    EXPECT_TRUE(SaveInstrumentTable(table, path()));
    EXPECT_TRUE(QFile::exists(path()));
}

TEST(InstrumentTableLines, ReadingRules) {
    // An empty field before a comma and a quoted empty field both read as one space, while cells
    // after the last field stay empty: "a,,c" has a space in cell 1, "a," an empty cell 1. Blanks
    // next to a comma belong to that separator, so "  a , b" yields two cells. A doubled quote
    // inside quotes stands for one quote, and an unclosed quote runs to the end of the line.
    const struct {
        const char* line;
        std::vector<const char*> cells; // leading cells; the rest must be empty
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"  a , b", {"a", "b"}},
        {"a,,c", {"a", " ", "c"}},
        {"a,", {"a"}},
        {"a b", {"a", "b"}},
        {"\"x, y\",z", {"x, y", "z"}},
        {"\"say \"\"hi\"\"\",z", {"say \"hi\"", "z"}},
        {"\"open to the end", {"open to the end"}},
        {"\" \",a", {" ", "a"}},
        {"\"\",a", {" ", "a"}},
        {"a\tb", {"a", "b"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const auto row = InstrumentTable::ParseLine(u8(c.line));
        for (int i = 0; i < InstrumentTable::ColumnCount; ++i) {
            const QString expected = i < static_cast<int>(c.cells.size())
                                         ? u8(c.cells[static_cast<std::size_t>(i)])
                                         : QString();
            EXPECT_EQ(row[static_cast<std::size_t>(i)], expected) << c.line << " cell " << i;
        }
    }
    // A NUL byte ends the line (found by the fuzzer: the reader used to spin on it forever).
    const QString withNul = u8("2,x") + QChar(0) + u8("y,z");
    const auto cut = InstrumentTable::ParseLine(withNul);
    EXPECT_EQ(cut[0], u8("2"));
    EXPECT_EQ(cut[1], u8("x"));
    EXPECT_EQ(cut[2], QString());
    // Fields beyond the sixteenth are dropped.
    const auto many = InstrumentTable::ParseLine(u8("0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"));
    EXPECT_EQ(many[15], u8("15"));
}

TEST(InstrumentTableLines, WritingQuotesWhatReadingWouldSplit) {
    InstrumentTable::Row row;
    row[0] = u8("plain");
    row[1] = u8(" ");
    row[2] = u8("a,b");
    row[3] = u8("say \"hi\"");
    row[4] = u8("tab\there");
    row[5] = u8("é");
    // The lone space and the cells with a comma, a quote or a tab are quoted, and inner quotes are
    // doubled. Sixteen cells give 15 commas, five before "é" and ten after it, with none closing
    // the line.
    EXPECT_EQ(InstrumentTable::FormatLine(row),
              u8("plain,\" \",\"a,b\",\"say \"\"hi\"\"\",\"tab\there\",é,,,,,,,,,,"));
    EXPECT_EQ(InstrumentTable::ParseLine(InstrumentTable::FormatLine(row))[3], row[3]);
}

TEST(InstrumentTableColumns, FindColumnAndActiveFields) {
    DialogRecorder dialogs;
    InstrumentTable table;
    table.InitInstrumentTable();
    table.FillExampleInstruments();
    EXPECT_EQ(table.FindColumn(u8("vitesse")), 4);
    EXPECT_EQ(table.FindColumn(u8("  rep hms ")), 15);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(table.FindColumn(u8("Vitesse")), -1);
    EXPECT_EQ(dialogs.messages, QStringList{u8("La colonne <Vitesse> n'existe pas")});
    dialogs.messages.clear();
    EXPECT_EQ(table.FindColumn(u8("  ")), -1);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    EXPECT_EQ(table.ActiveFieldText(1, u8("multimètre"), 1), u8("WTW3430"));
    EXPECT_EQ(table.ActiveFieldText(1, u8("multimètre"), 2),
              QString()); // a single space reads empty
    EXPECT_EQ(table.ActiveFieldInteger(1, u8("vitesse"), 1), 9600);
    // The row is the instrument's first row plus the quantity number minus one: 3 + 2 - 1 = 4.
    // Column 7 is "max". The blanks around 42 are dropped on the way in.
    table.SetActiveFieldText(3, u8("max"), 2, u8("  42 "));
    EXPECT_EQ(table.Cell(7, 4), u8("42"));
    EXPECT_EQ(table.ColumnWidth(12), 180);
}

} // namespace

namespace {

// Files a field laptop may hold after a crash, a bad copy or a wrong double click.
TEST_F(InstrumentFile, DamagedFilesGiveAMessageNeverACrash) {
    QByteArray binary;
    // 7919 is odd, so the product modulo 256 passes through all 256 byte values every 256 steps,
    // starting 0, 239, 222. The data is the same at every run and includes NUL bytes, quotes and
    // line ends.
    for (int i = 0; i < 5000; ++i)
        binary.append(static_cast<char>((i * 7919) % 256));
    QByteArray huge = "16\r\n11\r\n";
    huge.append(QByteArray(17 * 1024 * 1024, 'x'));
    const QByteArray full = ReadBytes(TestDataPath("config/data/example.ini"));
    // The "huge" case has a well-formed header, so its refusal comes from what follows. 2000000000
    // still fits a 32-bit int and therefore tests the bound on the count, whereas -5 is accepted
    // and must still leave at least 3 rows.
    const struct {
        const char* what;
        QByteArray bytes;
        LoadResult expected;
    } cases[] = {
        {"binary", binary, LoadResult::Failed},
        {"empty", QByteArray(), LoadResult::Failed},
        {"truncated", full.left(full.size() / 3), LoadResult::Loaded},
        {"huge", huge, LoadResult::Failed},
        {"negative rows", QByteArray("16\r\n-5\r\n"), LoadResult::Loaded},
        {"absurd rows", QByteArray("16\r\n2000000000\r\n"), LoadResult::Failed},
        {"no line ends", QByteArray("16"), LoadResult::Failed},
    };
    for (const auto& c : cases) {
        // A new table per case, so that rows filled by one load cannot hide what the next one
        // leaves out.
        InstrumentTable t;
        t.InitInstrumentTable();
        write(path(), c.bytes);
        EXPECT_EQ(LoadInstrumentTable(t, path(), false), c.expected) << c.what;
        EXPECT_GE(t.RowCount(), 3) << c.what;
        if (c.expected == LoadResult::Loaded) {
            EXPECT_EQ(t.Cell(6, 2), u8("température"))
                << c.what; // missing rows come from the example
        }
    }
}

} // namespace

#include "config/parameter_file.h"

#include "file_size_limit.h"

namespace {

// A row of fewer cells than the table's is how a table is written by hand: read with the
// others empty, without a word at start, and never copied aside as damaged.
TEST_F(InstrumentFile, AShortRowIsReadSilentlyAndNotKeptAside) {
    dialogs.SetClock([] { return QDateTime(QDate(2026, 12, 15), QTime(9, 30)); });
    // Seven of the sixteen cells are given. "condu" lands in column 6 and column 7 stays blank: a
    // row holding this much is not replaced by the example row, unlike a nearly empty one.
    const QByteArray bytes = exampleWithLine(5, "1, ,WTW3430,COM7,9600,1,condu");
    write(path(), bytes);
    InstrumentTable t;
    t.InitInstrumentTable();
    EXPECT_EQ(LoadInstrumentTable(t, path(), false), LoadResult::Loaded);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u8("|")).toStdString();
    EXPECT_EQ(t.Cell(6, 2), u8("condu")); // file line 5 is the table's row 2
    EXPECT_TRUE(t.Cell(7, 2).trimmed().isEmpty());
    ASSERT_TRUE(SaveInstrumentTable(t, path()));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(QDir(QFileInfo(path()).path()).entryList({u8("*abîmé*")}, QDir::Files).isEmpty());
}

// A damaged file is named at load; before anything is written over it, it is copied aside
// (once) and the copy is named, so that what was typed in it can be taken back by hand.
TEST_F(InstrumentFile, ADamagedFileIsKeptAsideBeforeItIsReplaced) {
    // The name of the copy carries the day, so the clock is fixed to make that name predictable.
    dialogs.SetClock([] { return QDateTime(QDate(2026, 12, 15), QTime(9, 30)); });
    const QByteArray example = ReadBytes(TestDataPath("config/data/example.ini"));
    const struct {
        const char* what;
        QByteArray bytes;
        LoadResult load;
        const char* named;
    } cases[] = {
        {"header", "16x\r\n11\r\n" + example.mid(example.indexOf("\r\n11\r\n") + 6),
         LoadResult::Failed, "ligne 1 (nombre de colonnes)"},
    };
    const QString aside = path() + u8(".abîmé-2026-12-15");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(aside);
        dialogs.messages.clear();
        write(path(), c.bytes);
        InstrumentTable t;
        t.InitInstrumentTable();
        // The failed load leaves this content in place, and a filled first row lets the save go
        // ahead without the question about a nearly empty row.
        t.FillExampleInstruments();
        EXPECT_EQ(LoadInstrumentTable(t, path(), false), c.load);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].contains(path()));
        EXPECT_TRUE(dialogs.messages[0].contains(u8(c.named))) << dialogs.messages[0].toStdString();

        dialogs.messages.clear();
        ASSERT_TRUE(SaveInstrumentTable(t, path()));
        EXPECT_EQ(ReadBytes(aside), c.bytes);
        EXPECT_EQ(dialogs.messages, QStringList{u8("le fichier de paramètrage abîmé <") + path() +
                                                u8("> est gardé sous <") + aside + u8(">")});
        EXPECT_EQ(ReadBytes(path()), InstrumentFileBytes(t));
        // The file written is whole: no second copy at the next save.
        dialogs.messages.clear();
        ASSERT_TRUE(SaveInstrumentTable(t, path()));
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_FALSE(QFile::exists(aside + u8(" (2)")));
    }
    // The same damage met twice the same day is kept once.
    QFile::remove(aside);
    // Both saves below meet identical damaged bytes. A second copy would get the name ending in "
    // (2)", so that file must not appear.
    table.FillExampleInstruments();
    write(path(), cases[0].bytes);
    ASSERT_TRUE(SaveInstrumentTable(table, path()));
    write(path(), cases[0].bytes);
    ASSERT_TRUE(SaveInstrumentTable(table, path()));
    EXPECT_FALSE(QFile::exists(aside + u8(" (2)")));
}

#ifndef _WIN32 // QFile::link makes a shortcut there, not a link
// A settings file that is a link is written through only when the link stays in the
// configuration folder: the file behind any other link is not ours.
TEST_F(InstrumentFile, SettingsLinkedOutOfTheirFolderAreNeverWritten) {
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(u8("mesures.txt"));
    const QByteArray measurements = "a\tb\r\n1\t2\r\n";
    write(outside, measurements);
    write(path("autre.ini"), "x");
    table.FillExampleInstruments();
    ParameterFile prm(path("Quovalis.prm"));
    for (const char* name : {"Quovalis.ini", "Quovalis.prm"}) {
        SCOPED_TRACE(name);
        // QFile::link fails if the name is already taken. Removing a link deletes the link and not
        // its target; when there is nothing to remove, the result is simply ignored.
        QFile::remove(path(name));
        ASSERT_TRUE(QFile::link(outside, path(name)));
        dialogs.messages.clear();
        // The two writers report in different ways: the table through a message dialog, the
        // parameter file through WriteError. Wrapping the name in std::string compares its text
        // and not the pointer.
        const bool written = std::string(name) == "Quovalis.ini"
                                 ? SaveInstrumentTable(table, path(name))
                                 : prm.WriteParameterLine(12, u8("Forage1"));
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadBytes(outside), measurements);
        // Renaming a new file onto this path would leave the outside bytes intact but turn the
        // link into a plain file, which the check above would not notice.
        EXPECT_TRUE(QFileInfo(path(name)).isSymLink());
        const QString said =
            std::string(name) == "Quovalis.ini" ? dialogs.messages.value(0) : prm.WriteError();
        EXPECT_TRUE(said.startsWith(u8("<") + path(name) +
                                    u8("> n'est pas écrit : c'est un lien vers <") + outside))
            << said.toStdString();
    }
    // Into the folder (a settings file kept under another name): written through the link.
    QFile::remove(path("Quovalis.prm"));
    // The target is a relative name, resolved from the folder of the link, so it leads to the file
    // written above with "x".
    ASSERT_TRUE(QFile::link(u8("autre.ini"), path("Quovalis.prm")));
    ASSERT_TRUE(prm.WriteParameterLine(12, u8("Forage1")));
    EXPECT_TRUE(QFileInfo(path("Quovalis.prm")).isSymLink());
    EXPECT_TRUE(ReadBytes(path("autre.ini")).contains("Forage1"));
}
#endif

// With the disk full, the settings files keep their previous content and say so.
TEST_F(InstrumentFile, FullDiskKeepsTheOldFiles) {
    table.FillExampleInstruments();
    ASSERT_TRUE(SaveInstrumentTable(table, path()));
    const QByteArray before = ReadBytes(path());
    ParameterFile prm(path("Quovalis.prm"));
    ASSERT_TRUE(prm.WriteParameterLine(12, u8("Forage1")));
    const QByteArray prmBefore = ReadBytes(prm.path());

    // Both start true, so the false expected below can come only from the two calls.
    bool saved1 = true;
    bool saved2 = true;
    {
        SKIP_WITHOUT_FILE_SIZE_LIMIT();
        // The limit is too small for either write; the parameter line alone has 300 letters. It is
        // confined to this inner block so that it has ended when the files are read back and the
        // results reported.
        FileSizeLimit limit(200);
        // Without the limit in force the writes could succeed and the test would show nothing
        // about a full disk.
        ASSERT_TRUE(limit.active());
        table.SetCell(2, 1, u8("Changed"));
        table.TableModified = true;
        saved1 = SaveInstrumentTable(table, path());
        saved2 = prm.WriteParameterLine(12, QString(300, QLatin1Char('x')));
    }
    EXPECT_FALSE(saved1);
    EXPECT_TRUE(table.TableModified);
    EXPECT_EQ(ReadBytes(path()), before);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().contains(path()));
    EXPECT_FALSE(saved2);
    EXPECT_EQ(ReadBytes(prm.path()), prmBefore);
    EXPECT_TRUE(prm.WriteError().startsWith(u8("<") + prm.path() + u8("> non écrit : ")))
        << prm.WriteError().toStdString();
}

} // namespace
