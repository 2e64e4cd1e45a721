// The line lists read as the text boxes they stand for: tab-separated columns aligned at tab
// stops, long lines reached by a horizontal scroll, lines selected and copied.
#include "ui/line_models.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QTest>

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

TEST(LineList, ColumnsStandAtTabStops) {
    ListFixture list(
        {u8("1\t10:00:01\tx"), u8("100\t10:00:02\tx"), u8("10000000000\t10:00:03\tx")});
    const int tab = list.view.TabStop();
    const int h = list.view.fontMetrics().height();
    const QImage image = list.image();
    // Each second column begins at the tab stop after its first column, aligned across rows.
    const int second0 =
        firstInk(image, 0, h, 2 + list.view.fontMetrics().horizontalAdvance(u8("1")) + 1);
    const int second1 =
        firstInk(image, 1, h, 2 + list.view.fontMetrics().horizontalAdvance(u8("100")) + 1);
    ASSERT_GT(second0, 0);
    EXPECT_GE(second0, 2 + tab);
    EXPECT_LE(second0, 2 + tab + 3);
    EXPECT_EQ(second0, second1);
    // A first column wider than a tab stop pushes its next column to the following stop.
    const QList<int> starts = list.view.ColumnStarts(u8("10000000000\t10:00:03"));
    ASSERT_EQ(starts.size(), 3);
    EXPECT_EQ(starts.at(1) % tab, 0);
    EXPECT_GT(starts.at(1), tab);
    // A column that fills its stop to within a space goes on to the next stop.
    const QFontMetrics fm = list.view.fontMetrics();
    QString filler;
    while (fm.horizontalAdvance(filler + QLatin1Char('0')) <= tab)
        filler += QLatin1Char('0');
    const QList<int> full = list.view.ColumnStarts(filler + u8("\tx"));
    EXPECT_GE(full.at(1) - fm.horizontalAdvance(filler), fm.horizontalAdvance(QLatin1Char(' ')));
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
