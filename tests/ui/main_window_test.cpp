#include "decimal_sign.h"
#include "graph/plot_geometry.h"
#include "ui/run_commands.h"
#include "ui/cursor.h"
#include "program_fixture.h"

#include <QTest>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

class MainWindowTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        platform.SetExit([](int) {});
        f1().ScreenOverride = QRect(0, 0, 1366, 768);
        f1().show();
    }
    void keyUp(QWidget* w, Qt::Key key) { QTest::keyRelease(w, key); }
};

TEST_F(MainWindowTest, FirstActivationOnALaptopScreen) {
    DecimalSignScope sign{QLatin1Char(',')};
    f1().resize(900, 724);
    f1().FormActivate();
    EXPECT_EQ(f1().width(), 1066);
    EXPECT_EQ(f1().pos(), QPoint((1366 - 1066) / 2, (768 - 724) / 2));
    EXPECT_FALSE(f1().CheckBox_demo->isHidden());
    EXPECT_FALSE(f1().Panel_dir->isHidden()); // the folder panel opens once
    EXPECT_TRUE(dialogs.questions.isEmpty()); // "virgule" matches the computer's comma
    EXPECT_FALSE(f1().FirstActivation);
    for (QWidget* w : std::initializer_list<QWidget*>{f1().Bevel_logo, f1().Label_config, f1().CheckBox_date_heure,
                                                      f1().CheckBox_y2, f1().Label11})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_TRUE(f1().Edit_Prefixe->isHidden()); // 938 + 168 + 20 is not below 1066
    EXPECT_TRUE(f1().Label16->isHidden());

    // Later activations only widen and centre.
    f1().move(5, 5);
    f1().FormActivate();
    EXPECT_EQ(f1().pos(), QPoint(150, 22));
    EXPECT_FALSE(f1().Panel_dir->isHidden());
}

TEST_F(MainWindowTest, ResizeRules) {
    f1().resize(1696, 724);
    EXPECT_EQ(f1().Panel1->height(), 399);
    EXPECT_EQ(f1().ImageA->bitmap.size(), f1().ImageA->size());
    EXPECT_EQ(f1().Label_grandeur2->y(), f1().ImageA->height() / 2);
    EXPECT_EQ(f1().Label_grandeur1->x(), f1().ImageA->width() / 2 - 100);
    EXPECT_FALSE(f1().CheckBox_y2->isHidden());
    f1().resize(1000, 600);
    EXPECT_EQ(f1().Panel1->height(), 600 - 290 - 35);
    EXPECT_TRUE(f1().Edit_Prefixe->isHidden());
    EXPECT_TRUE(f1().Label16->isHidden());
    EXPECT_TRUE(f1().CheckBox_y2->isHidden());
    EXPECT_TRUE(f1().Memo2->isHidden()); // too narrow to read
    f1().resize(1366, 600);
    EXPECT_TRUE(f1().CheckBox_date_heure->isVisible());
    f1().resize(1400, 600);
    EXPECT_TRUE(program->rt.options.fullWidth); // the window was as wide as the screen before this change
}

TEST_F(MainWindowTest, DecimalSignQuestionOnlyOnAMismatch) {
    DecimalSignScope sign{QLatin1Char(',')};
    f2().RadioGroup_signe_decimal->SetItemIndex(1);
    dialogs.answers = {true};
    f1().FormActivate();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0], u8(" Le signe décimal du fichier de sortie (point)\n\n n'est pas en phase avec celui "
                                       "de l'ordinateur (virgule)\n\n mettre le fichier en phase avec l'ordinateur (,)    ?"));
    EXPECT_EQ(f2().RadioGroup_signe_decimal->ItemIndex(), 0);
}

TEST_F(MainWindowTest, DecimalSignKeptAfterNoTurnsTheLabelRed) {
    DecimalSignScope sign{QLatin1Char('.')};
    dialogs.answers = {false};
    f1().FormActivate();
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(f2().RadioGroup_signe_decimal->ItemIndex(), 0);
    EXPECT_EQ(ui::FontColour(f2().Label2), Rgb(255, 0, 0));
}

TEST_F(MainWindowTest, OneEscapeHidesThePanelAndTheList) {
    f1().Panel_question->show();
    f1().ListBox1->show();
    keyUp(f1().Edit_Prefixe, Qt::Key_Escape);
    EXPECT_TRUE(f1().Panel_question->isHidden());
    EXPECT_TRUE(f1().ListBox1->isHidden());
}

TEST_F(MainWindowTest, FunctionKeysWhateverHasTheFocus) {
    keyUp(f1().Edit_max_y1, Qt::Key_F4);
    EXPECT_EQ(f1().ZoomState, 1);
    keyUp(f1().Edit_Prefixe, Qt::Key_F5);
    EXPECT_EQ(program->rt.options.contrastMode, 1);
    keyUp(f1().Edit_repertoire, Qt::Key_F12);
    EXPECT_FALSE(f1().Panel_question->isHidden());
    EXPECT_EQ(f1().SpeedButton_question->text(), u8("exit"));
    QTest::keyPress(f1().Edit_Prefixe, Qt::Key_F4); // a press alone does nothing
    EXPECT_EQ(f1().ZoomState, 1);
}

TEST_F(MainWindowTest, EnterValidatesAnOpenFolderPanel) {
    f1().SpeedButton_choix_rep->click();
    ASSERT_FALSE(f1().Panel_dir->isHidden());
    keyUp(f1().Button_stop, Qt::Key_Return);
    EXPECT_TRUE(f1().Panel_dir->isHidden());
    EXPECT_FALSE(f1().SpeedButton_choix_rep->isFlat());
}

TEST_F(MainWindowTest, ClosingTheMainWindowEndsTheProgram) {
    std::vector<int> exits;
    platform.SetExit([&](int code) { exits.push_back(code); });
    f1().close();
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_TRUE(program->rt.acquisition.StopRequested);
}

TEST_F(MainWindowTest, QuantityTwoBoxShowsItsControlsAndSplitsTheGraph) {
    program->rt.store.SampleCount = 3;
    for (int i = 1; i <= 3; ++i) {
        program->rt.store.Record(i).Value1 = 720;
        program->rt.store.Record(i).Value2 = 20;
    }
    f1().CheckBox_y2->click();
    for (QWidget* w : std::initializer_list<QWidget*>{f1().Label1, f1().Label3, f1().Label6, f1().Edit_max_y2,
                                                      f1().Edit_min_y2, f1().Edit_y2_graduation, f1().Label_grandeur2})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    const QImage& img = f1().ImageA->bitmap;
    const QColor dots = ui::ToQColor(ComplementColour(program->rt.plot.style2.colour));
    int lower = 0;
    for (int y = img.height() / 2; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) lower += img.pixelColor(x, y) == dots;
    EXPECT_GT(lower, 0);
    f1().CheckBox_y2->click();
    EXPECT_TRUE(f1().Edit_max_y2->isHidden());
    f1().CheckBox_af_integrale->click();
    EXPECT_TRUE(f1().Label_surface->isHidden());
}

} // namespace
