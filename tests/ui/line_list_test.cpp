// The line lists read as the text boxes they stand for: tab-separated columns aligned at tab
// stops, long lines reached by a horizontal scroll, lines selected and copied.
#include "ui/line_models.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

struct ListFixture {
    QStringList lines;
    MeasurementLinesModel* model = nullptr;
    LineListView view{nullptr};
    explicit ListFixture(const QStringList& initial, QSize size = {400, 120}) : lines(initial) {
        model = new MeasurementLinesModel(lines, &view);
        view.setModel(model);
        view.resize(size);
        QFont f = view.font();
        f.setPixelSize(12);
        view.setFont(f);
        view.show();
        view.verticalScrollBar()->setValue(0);
    }
    QImage image() { return view.viewport()->grab().toImage(); }
};

// The first dark column at or after x in the band of one row.
int firstInk(const QImage& image, int row, int rowHeight, int fromX) {
    for (int x = fromX; x < image.width(); ++x)
        for (int y = row * rowHeight; y < (row + 1) * rowHeight && y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) return x;
    return -1;
}

// A column stands at one place in every line, at the tab stop after the widest text of the
// column before it: the heading's names over the meter's date, the count and the clock.
TEST(LineList, AColumnStandsAtOnePlaceInEveryLine) {
    ListFixture list({u8("Forage1-heure-DEMO\tn\theure"), u8("01.06.2024 00:00:01\t1\t10:00:01"),
                      u8("01.06.2024 00:00:02\t100000\t10:00:02"),
                      u8(" listes d'enregistrements OK")});
    const int tab = list.view.TabStop();
    const QFontMetrics fm = list.view.fontMetrics();
    const int space = fm.horizontalAdvance(QLatin1Char(' '));
    QList<QList<int>> starts;
    for (int r = 0; r < 3; ++r)
        starts << list.view.ColumnStarts(list.lines.at(r));
    for (int c = 1; c <= 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(starts[0].at(c), starts[1].at(c));
        EXPECT_EQ(starts[1].at(c), starts[2].at(c));
        EXPECT_EQ(starts[0].at(c) % tab, 0);
    }
    // Past the widest text of the column before, by a space at least; a line of one column
    // (a title) pushes nothing.
    EXPECT_GE(starts[0].at(1), fm.horizontalAdvance(u8("01.06.2024 00:00:01")) + space);
    EXPECT_LT(starts[0].at(1), fm.horizontalAdvance(u8("01.06.2024 00:00:01")) + space + tab);
    EXPECT_GE(starts[0].at(2) - starts[0].at(1), fm.horizontalAdvance(u8("100000")) + space);
    // Drawn where they are laid out: the second column's ink begins at one x in every row.
    const QImage image = list.image();
    const int h = fm.height();
    QList<int> ink;
    for (int r = 0; r < 3; ++r)
        ink << firstInk(image, r, h, 2 + starts[0].at(1) - 1);
    // "n" and "1" have side bearings of their own, a pixel apart in some fonts (Windows'); a
    // column out of place is off by a space at least.
    EXPECT_LE(std::abs(ink[0] - ink[1]), 1) << ink[0] << " " << ink[1];
    EXPECT_EQ(ink[1], ink[2]);
    EXPECT_LT(1, space);
    EXPECT_LE(ink[0], 2 + starts[0].at(1) + 3);
}

// The measurement list keeps its first line, the file's heading, in sight over the last lines.
TEST(LineList, APinnedHeadingStaysOverTheLastLines) {
    QStringList lines{u8("Forage1-heure-DEMO\tn")};
    for (int i = 1; i <= 50; ++i)
        lines << u8("01.06.2024 00:00:%1\t%2").arg(i % 60, 2, 10, QLatin1Char('0')).arg(i);
    ListFixture list(lines);
    list.view.PinFirstLine(true);
    list.view.verticalScrollBar()->setValue(list.view.verticalScrollBar()->maximum());
    const int h = list.view.fontMetrics().height();
    const int inSight = list.view.viewport()->height() / h;
    // The last line is in sight below the heading, whatever the scroll.
    EXPECT_EQ(list.view.verticalScrollBar()->maximum(), 50 - (inSight - 1));
    // The top row is the heading as a list holding only it draws it.
    ListFixture alone({lines[0]});
    const QImage image = list.image(), reference = alone.image();
    bool same = true;
    for (int y = 0; y < h - 1; ++y)
        for (int x = 0; x < std::min(image.width(), reference.width()); ++x)
            same = same && image.pixel(x, y) == reference.pixel(x, y);
    EXPECT_TRUE(same);
    // A click on it selects the heading; one below it, the line drawn there.
    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {}, QPoint(5, h / 2));
    EXPECT_EQ(list.view.SelectionFirst(), 0);
    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {}, QPoint(5, h + h / 2));
    EXPECT_EQ(list.view.SelectionFirst(), list.view.verticalScrollBar()->value() + 1);
    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {},
                      QPoint(5, (inSight - 1) * h + h / 2));
    EXPECT_EQ(list.view.SelectionFirst(), 50);
}

TEST(LineList, LongLinesScrollAcrossAndANewLongLineWidensTheRange) {
    ListFixture list({u8("court")}, {200, 120});
    EXPECT_EQ(list.view.horizontalScrollBar()->maximum(), 0);
    list.lines << u8("une ligne bien plus longue que la liste n'est large\t123456\t22,9");
    list.model->Sync();
    const int range = list.view.horizontalScrollBar()->maximum();
    EXPECT_GT(range, 0);
    // Scrolled to its end, the end of the long line is in sight.
    list.view.horizontalScrollBar()->setValue(range);
    const QImage image = list.image();
    const int h = list.view.fontMetrics().height();
    EXPECT_GT(firstInk(image, 1, h, image.width() - 40), 0);
}

TEST(LineList, LinesAreSelectedAndCopied) {
    ListFixture list({u8("en-tête\tn"), u8("a\t1"), u8("b\t2"), u8("c\t3")});
    const int h = list.view.fontMetrics().height();
    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {}, QPoint(10, h + h / 2));
    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(10, 2 * h + h / 2));
    EXPECT_EQ(list.view.SelectionFirst(), 1);
    EXPECT_EQ(list.view.SelectionLast(), 2);
    QTest::keyClick(&list.view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u8("a\t1\nb\t2"));
    // The selected rows are painted as selected.
    const QImage image = list.image();
    const QColor highlight = list.view.palette().color(QPalette::Highlight);
    EXPECT_EQ(image.pixelColor(list.view.viewport()->width() - 3, h + h / 2), highlight);
    EXPECT_NE(image.pixelColor(list.view.viewport()->width() - 3, 3 * h + h / 2), highlight);
    QTest::keyClick(&list.view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&list.view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), list.lines.join(QLatin1Char('\n')));
    // An emptied list drops the selection.
    list.lines.clear();
    list.model->Sync();
    EXPECT_EQ(list.view.SelectionFirst(), -1);
}

} // namespace

// What the window shows after each new line (kept pixels moved, only new rows painted, scroll
// bars repainted only when their look changes) is what a whole repaint draws: following the
// last line, a pass of several lines, a wider column, a selection, the user scrolled up.
TEST(LineList, ANewLineLeavesTheScreenAsAWholeRepaintDrawsIt) {
    struct Case {
        const char* name;
        bool pinned;
        int selectFrom; // -1: nothing selected
        bool scrolledUp;
    };
    const Case cases[] = {{"heading pinned", true, -1, false},
                          {"no heading", false, -1, false},
                          {"selection", true, 3, false},
                          {"scrolled up", true, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture list({u8("Forage1-heure-DEMO\tn\theure")}, {300, 157});
        list.view.PinFirstLine(c.pinned);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list.view));
        int mismatches = 0, firstMismatch = -1;
        for (int i = 1; i <= 140; ++i) {
            // A pass takes two lines at once now and then; line 60 widens the first column.
            const int count = i % 17 == 0 ? 2 : 1;
            for (int k = 0; k < count; ++k)
                list.lines << u8("%1\t%2\t10:%3")
                                  .arg(i == 60 ? u8("01.06.2024 00:00:00 (reprise)")
                                               : u8("01.06.2024"))
                                  .arg(i * 7 + k)
                                  .arg(i % 60, 2, 10, QLatin1Char('0'));
            list.model->Sync();
            if (i == 5 && c.selectFrom >= 0) list.view.SelectLines(c.selectFrom, c.selectFrom + 1);
            if (i == 90 && c.scrolledUp)
                list.view.verticalScrollBar()->setValue(list.view.verticalScrollBar()->value() - 7);
            QCoreApplication::processEvents();
            const QImage shown = list.view.screen()
                                     ->grabWindow(list.view.winId())
                                     .toImage()
                                     .convertToFormat(QImage::Format_RGB32);
            const QImage whole = list.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (shown != whole && mismatches++ == 0) firstMismatch = i;
        }
        EXPECT_EQ(mismatches, 0) << "first at line " << firstMismatch;
        // The list did follow its last line (or stayed where the user put it).
        const QScrollBar* bar = list.view.verticalScrollBar();
        EXPECT_EQ(bar->value() == bar->maximum(), !c.scrolledUp);
    }
}
