#include "decimal_sign.h"
#include "fixture_path.h"
#include "ui/axis_controls.h"
#include "ui/display_modes.h"
#include "graph/plot_geometry.h"
#include "ui/zoom.h"
#include "program_fixture.h"
#include "ui/colour_dialog.h"

#include <QElapsedTimer>
#include <QTest>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

class GraphControlsTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        f1().show();
    }
    void enter(QLineEdit* box) { QTest::keyRelease(box, Qt::Key_Return); }
    // Typed characters, accents included, as the keyboard delivers them.
    static void type(QWidget* w, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }
    QColor pixel(int x, int y) { return f1().ImageA->bitmap.pixelColor(x, y); }

    DecimalSignScope sign{QLatin1Char(',')};
};

TEST_F(GraphControlsTest, ThreeContrastStepsBringTheSavedColoursBack) {
    const Colour c1 = state().plot.style1.colour;
    const Colour window = ui::Background(&f1());
    f1().Button_contraste->click();
    EXPECT_EQ(state().options.contrastMode, 1);
    EXPECT_EQ(state().options.plotBackground, Rgb(255, 255, 255));
    EXPECT_EQ(state().plot.style1.colour, Rgb(0, 0, 0));
    EXPECT_EQ(ui::Background(&f1()), Rgb(255, 255, 255));
    EXPECT_EQ(ui::FontColour(f1().Label_n), Rgb(0, 0, 0));
    f1().Button_contraste->click();
    EXPECT_EQ(state().options.plotBackground, Rgb(0, 0, 0));
    EXPECT_EQ(state().plot.style2.colour, Rgb(255, 255, 255));
    EXPECT_EQ(ui::FontColour(f1().Label_zero), Rgb(255, 255, 255));
    f1().Button_contraste->click();
    EXPECT_EQ(state().options.contrastMode, 0);
    EXPECT_EQ(state().plot.style1.colour, c1);
    EXPECT_EQ(ui::Background(&f1()), window);
    EXPECT_EQ(ui::FontColour(f1().CheckBox_y2), Rgb(255, 0, 0));
    EXPECT_EQ(ui::FontColour(f1().Label_multimetre), Rgb(0, 128, 0));
    EXPECT_EQ(ui::Background(f1().Panel_question), Rgb(85, 240, 182));
}

TEST_F(GraphControlsTest, BlackOnWhiteModeOnThePixels) {
    state().store.SampleCount = 5;
    state().store.TracingStartIndex = 0;
    for (int i = 1; i <= 5; ++i) state().store.Record(i).Value1 = 720;
    f1().CheckBox_af_integrale->setChecked(false);
    f1().Button_contraste->click();
    const int x = XOfIndex(1, 0, 5, f1().ImageA->width());
    const int y = YOfValue(720, state().plot.axis1.max, state().plot.axis1.min, 0, f1().ImageA->height());
    EXPECT_EQ(pixel(5, 5), QColor(Qt::white));
    EXPECT_EQ(pixel(x, y), QColor(Qt::black));
    const int gridX = XOfIndex(2, 0, 5, f1().ImageA->width());
    EXPECT_EQ(pixel(gridX, 100), QColor(192, 192, 192)); // a time grid line stays silver
}

TEST_F(GraphControlsTest, ZoomThroughItsThreeStates) {
    state().processing.InitialPrefix = u8("m");
    state().extremes.highest1 = 1200;
    state().extremes.lowest1 = 400;
    state().shownHighest1 = 1200;
    state().shownLowest1 = 400;
    const struct {
        double max, min;
        const char* maxText;
    } states[] = {{1300, 320, "1300,000"}, {1200, 400, "1200,000"}, {5200, -3600, "5200,000"}};
    for (const auto& s : states) {
        f1().Button_zoom->click();
        EXPECT_DOUBLE_EQ(state().plot.axis1.max, s.max);
        EXPECT_DOUBLE_EQ(state().plot.axis1.min, s.min);
        EXPECT_EQ(f1().Edit_max_y1->text(), u8(s.maxText)); // cleaned: no leading spaces
        EXPECT_EQ(state().table.Cell(7, 1), u8(s.maxText));
    }
    EXPECT_TRUE(state().table.TableModified);
}

TEST_F(GraphControlsTest, ZoomBeforeAnyReadingOnlyAdvances) {
    f1().Button_zoom->click();
    EXPECT_EQ(f1().ZoomState, 1);
    EXPECT_DOUBLE_EQ(state().plot.axis1.max, 750);
}

TEST_F(GraphControlsTest, TypedAzertyDigitsAndEnter) {
    QLineEdit* box = f1().Edit_min_y1;
    box->clear();
    type(box, u8("é00"));
    EXPECT_EQ(box->text(), u8("200"));
    type(box, u8("a+ E"));
    EXPECT_EQ(box->text(), u8("200"));
    enter(box);
    EXPECT_DOUBLE_EQ(state().plot.axis1.min, 200);
    EXPECT_EQ(state().table.Cell(8, 1), u8("200"));
    EXPECT_TRUE(state().table.TableModified);
}

// The box's own shortcuts work: Ctrl+A then typing replaces the value (it once gave 20800).
TEST_F(GraphControlsTest, SelectAllThenTypeReplacesTheValue) {
    QLineEdit* box = f1().Edit_max_y1;
    box->setText(u8("20"));
    box->setCursorPosition(2);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->selectedText(), u8("20"));
    type(box, u8("800"));
    EXPECT_EQ(box->text(), u8("800"));
    // Copied and pasted back with the keys.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), u8("800800"));
    // AltGr (Ctrl+Alt) types a character, filtered as any other.
    QTest::keyClick(box, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(box->text(), u8("800800"));
}

TEST_F(GraphControlsTest, PastedExponentAndLeavingTheBox) {
    f1().Edit_max_y1->setText(u8("1.5E3"));
    enter(f1().Edit_max_y1);
    EXPECT_EQ(f1().Edit_max_y1->text(), u8("1,5E3"));
    EXPECT_DOUBLE_EQ(state().plot.axis1.max, 1500);
    f1().Edit_y2_graduation->setText(u8("2.5"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(f1().Edit_y2_graduation, &out);
    EXPECT_DOUBLE_EQ(state().plot.axis2.graduation, 2.5);
    EXPECT_EQ(state().table.Cell(9, 2), u8("2,5"));
}

// A graduation far too fine for its axis once froze the program in an endless grid.
TEST_F(GraphControlsTest, TinyGraduationDrawsNoGridAndReturnsAtOnce) {
    f1().Edit_min_y1->setText(u8("0"));
    enter(f1().Edit_min_y1);
    f1().Edit_max_y1->setText(u8("100"));
    enter(f1().Edit_max_y1);
    QElapsedTimer t;
    t.start();
    f1().Edit_y1_graduation->clear();
    type(f1().Edit_y1_graduation, u8("0,00000000000000001"));
    enter(f1().Edit_y1_graduation);
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_DOUBLE_EQ(state().plot.axis1.graduation, 1e-17);
    // Too dense: the plot is cleared to its background and nothing else is drawn.
    const QImage& image = f1().ImageA->bitmap;
    const QColor background = image.pixelColor(0, 0);
    int others = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) others += image.pixelColor(x, y) == background ? 0 : 1;
    EXPECT_EQ(others, 0);
}

// Axis values typed while a file is read again are the review's: the graph takes them, the
// instrument's table (saved to its file at exit) does not.
TEST_F(GraphControlsTest, AReviewsAxesNeverReachTheInstrumentTable) {
    ASSERT_TRUE(program->Session().OpenTestFile(TestDataPath("io/data/wtw_download_slug.csv"), {}));
    const InstrumentTable table = state().table;
    for (auto [box, text] : {std::pair{f1().Edit_max_y1, "20"}, std::pair{f1().Edit_y1_graduation, "5"}}) {
        box->setText(u8(text));
        enter(box);
    }
    EXPECT_DOUBLE_EQ(state().plot.axis1.max, 20);
    EXPECT_DOUBLE_EQ(state().plot.axis1.graduation, 5);
    EXPECT_FALSE(state().table.TableModified);
    for (int row = 0; row < table.RowCount(); ++row)
        for (int column = 0; column < InstrumentTable::ColumnCount; ++column)
            EXPECT_EQ(state().table.Cell(column, row), table.Cell(column, row)) << column << "," << row;
}

TEST_F(GraphControlsTest, MalformedNumberChangesNothingButTheBox) {
    const QImage before = f1().ImageA->bitmap;
    f1().Edit_max_y1->setText(u8("1,2,3"));
    enter(f1().Edit_max_y1);
    EXPECT_EQ(dialogs.messages, QStringList{u8("'1,2,3' n'est pas une valeur en virgule flottante correcte")});
    EXPECT_DOUBLE_EQ(state().plot.axis1.max, 750);
    EXPECT_EQ(state().table.Cell(7, 1), u8("750"));
    EXPECT_EQ(f1().ImageA->bitmap, before);
}

TEST_F(GraphControlsTest, ProposalList) {
    state().plot.axis1.max = 1000;
    state().plot.axis1.graduation = 200;
    const QStringList items = ProposeAxisValues(200, 1000);
    ASSERT_EQ(items.size(), 21);
    EXPECT_EQ(items.front(), u8("3000"));
    EXPECT_EQ(items[10], u8("1000"));
    EXPECT_EQ(items.back(), u8("-1000"));
    QTest::mouseDClick(f1().Edit_max_y1, Qt::LeftButton);
    ASSERT_FALSE(f1().ListBox1->isHidden());
    EXPECT_EQ(f1().ListBox1->count(), 21);
    EXPECT_EQ(f1().ListBox1->x(), f1().Edit_max_y1->geometry().right() + 1);
    EXPECT_EQ(f1().ListBox1->width(), 120);
    EXPECT_EQ(f1().ListBox1->visualItemRect(f1().ListBox1->item(0)).height(), 20);
    EXPECT_EQ(f1().ListBox1->visualItemRect(f1().ListBox1->item(1)).top(), 20 + f1().ListBox1->visualItemRect(f1().ListBox1->item(0)).top());
    f1().ListBox1->setCurrentRow(3);
    ListBox1DblClick(windows());
    EXPECT_TRUE(f1().ListBox1->isHidden());
    EXPECT_DOUBLE_EQ(state().plot.axis1.max, 2400);
    EXPECT_EQ(f1().Edit_max_y1->text(), u8("2400"));
    QTest::mouseDClick(f1().Edit_min_y1, Qt::LeftButton);
    QTest::mouseDClick(f1().Edit_min_y1, Qt::LeftButton);
    EXPECT_TRUE(f1().ListBox1->isHidden()); // a second double click hides it
}

TEST_F(GraphControlsTest, ColourDoubleClicksBeforeTheFirstReading) {
    platform.SetColour([](Colour) { return std::optional<Colour>(Rgb(10, 20, 30)); });
    QTest::mouseDClick(&f1(), Qt::LeftButton, {}, QPoint(600, 20));
    EXPECT_EQ(ui::Background(&f1()), Rgb(10, 20, 30));
    EXPECT_FALSE(f1().SpeedButton_annuler_couleur->isHidden());
    emit f1().ImageA->doubleClicked();
    EXPECT_EQ(state().options.plotBackground, Rgb(10, 20, 30));
    EXPECT_EQ(pixel(5, 5), QColor(10, 20, 30));

    dialogs.answers = {true};
    f1().SpeedButton_annuler_couleur->click();
    EXPECT_EQ(dialogs.questions.last(), u8("annuler les couleurs ?"));
    EXPECT_EQ(ui::Background(&f1()), Rgb(0, 255, 0)); // line 4 of the parameter file
    EXPECT_EQ(state().options.plotBackground, Rgb(255, 255, 255));

    state().store.SampleCount = 1;
    platform.SetColour([](Colour) { return std::optional<Colour>(Rgb(1, 1, 1)); });
    QTest::mouseDClick(&f1(), Qt::LeftButton, {}, QPoint(600, 20));
    EXPECT_EQ(ui::Background(&f1()), Rgb(0, 255, 0)); // readings stored: the window keeps its colour
}

TEST_F(GraphControlsTest, EscapeCancelsColoursOnlyBeforeReadings) {
    f1().SpeedButton_annuler_couleur->show();
    dialogs.answers = {false};
    QTest::keyRelease(f1().Edit_Prefixe, Qt::Key_Escape);
    EXPECT_EQ(dialogs.questions.size(), 1);
    state().store.SampleCount = 2;
    QTest::keyRelease(f1().Edit_Prefixe, Qt::Key_Escape);
    EXPECT_EQ(dialogs.questions.size(), 1);
}

} // namespace
