#include "decimal_sign.h"
#include "graph/plot_geometry.h"
#include "ui/run_commands.h"
#include "ui/cursor.h"
#include "ui/outside_tools.h"
#include "ui/run_reset.h"
#include "ui/desktop_platform.h"
#include "ui/file_dialog.h"
#include "program_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QPushButton>
#include <QScrollBar>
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
    struct Screen {
        QRect screen;
        QRect available;
    };
    // The window's first activation on a screen of its own.
    void openOn(const Screen& c) {
        f1().ScreenOverride = c.screen;
        f1().AvailableOverride = c.available;
        f1().resize(TForm1::DesignWidth, TForm1::DesignHeight);
        f1().FirstActivation = true;
        f1().FormActivate();
    }
};

// Before any activation (no window manager, or one that has not answered yet) the window's
// first frame already stands within the screen: a 1366-wide laptop, and 1920 x 1080 at a
// scale of 1.5 (1280 x 720 of the toolkit's pixels).
TEST_F(ProgramTest, TheFirstFrameFitsTheScreen) {
    const struct {
        QRect screen, available;
    } cases[] = {{{0, 0, 1366, 768}, {0, 0, 1366, 740}}, {{0, 0, 1280, 720}, {0, 0, 1280, 690}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width());
        program.reset();
        program = std::make_unique<quovalis::Program>(&dialogs);
        platform.SetExit([](int) {});
        f1().ScreenOverride = c.screen;
        f1().AvailableOverride = c.available;
        f1().show();
        EXPECT_TRUE(f1().FirstActivation); // nothing activated it
        EXPECT_TRUE(c.available.contains(f1().frameGeometry()))
            << f1().frameGeometry().x() << "," << f1().frameGeometry().y() << " "
            << f1().frameGeometry().width() << "x" << f1().frameGeometry().height();
    }
}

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

// Field laptops: the window never stands outside the screen's available area, opens at the
// size the screen offers, and every command stays reachable through the scrolling area.
TEST_F(MainWindowTest, SmallScreensKeepEveryCommandReachable) {
    DecimalSignScope sign{QLatin1Char(',')};
    const Screen cases[] = {
        {{0, 0, 1366, 768}, {0, 0, 1366, 740}},
        {{0, 0, 1280, 720}, {0, 27, 1280, 693}}, // a panel at the top
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << " x " << c.screen.height());
        openOn(c);
        EXPECT_TRUE(c.available.contains(f1().frameGeometry()));
        const QSize frame = f1().frameGeometry().size() - f1().size();
        EXPECT_EQ(f1().size(), QSize(std::min(TForm1::DesignWidth, c.available.width() - frame.width()),
                                     std::min(TForm1::DesignHeight, c.available.height() - frame.height())));
        // The graph follows the window's height as the resize rules say; it gives its width up
        // to the log beside it.
        EXPECT_EQ(f1().Panel1->geometry().right() + 10, f1().Memo2->x() - 1);
        EXPECT_EQ(f1().Panel1->height(), f1().height() - f1().Panel1->y() - 35);
        for (QWidget* b : std::initializer_list<QWidget*>{f1().Button_parametres, f1().Button_enreg_param, f1().SpeedButton_aide,
                                                          f1().CheckBox_demo, f1().Button_test_com, f1().Button_START,
                                                          f1().Button_stop, f1().Button_exit_, f1().Memo2, f1().Edit_y2_graduation}) {
            f1().ScrollArea->ensureWidgetVisible(b, 0, 0);
            const QRect inWindow(b->mapTo(&f1(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(f1().rect().contains(inWindow)) << b->objectName().toStdString();
        }
        // The folder panel opened at the first activation ends within the window.
        ASSERT_FALSE(f1().Panel_dir->isHidden());
        f1().ScrollArea->ensureWidgetVisible(f1().Edit_repertoire, 0, 0);
        EXPECT_TRUE(f1().rect().contains(QRect(f1().Panel_dir->mapTo(&f1(), QPoint(0, 0)), f1().Panel_dir->size())));
        // A later activation, after the window was dragged half off the screen.
        f1().move(c.available.x() - 165, c.available.y() - 40);
        f1().FormActivate();
        EXPECT_TRUE(c.available.contains(f1().frameGeometry()));
    }
}

// On a screen at least as large as the design nothing changes: size, place, no scroll bars.
TEST_F(MainWindowTest, LargeScreenKeepsTheDesignGeometry) {
    DecimalSignScope sign{QLatin1Char(',')};
    f1().ScreenOverride = QRect(0, 0, 1920, 1080);
    f1().resize(TForm1::DesignWidth, TForm1::DesignHeight);
    f1().FormActivate();
    EXPECT_EQ(QRect(f1().pos(), f1().size()), QRect((1920 - 1696) / 2, (1080 - 724) / 2, 1696, 724));
    EXPECT_FALSE(f1().ScrollArea->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(f1().ScrollArea->verticalScrollBar()->isVisible());
    EXPECT_EQ(f1().Button_START->mapTo(&f1(), QPoint(0, 0)), f1().Button_START->pos());
    EXPECT_EQ(ui::PlaceWindow({0, 0, 1366, 768}, {0, 0, 1366, 740}, {1696, 724}), QPoint(0, 16));
    EXPECT_EQ(ui::PlaceWindow({0, 0, 1366, 768}, {0, 30, 1366, 738}, {1066, 724}), QPoint(150, 30));
}

// A laptop's screen: the log, the discharge and its flags stay whole in the window, with a
// mass entered, live and with a file opened again, and nothing needs a scroll bar across. At
// the design's width the column keeps its design place.
TEST_F(MainWindowTest, TheDischargeStaysOnALaptopScreen) {
    DecimalSignScope sign{QLatin1Char(',')};
    f2().Edit_masse_sel->setText(u8("1000"));
    emit f2().Edit_masse_sel->editingFinished();
    ASSERT_TRUE(state().salt.Active());
    const Screen cases[] = {
        {{0, 0, 1366, 768}, {0, 0, 1366, 740}},
        {{0, 0, 1280, 720}, {0, 27, 1280, 693}},
        {{0, 0, 1920, 1080}, {0, 0, 1920, 1050}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << " x " << c.screen.height());
        openOn(c);
        // Without a window manager's frame the window takes the whole width.
        f1().resize(std::min(f1().width() + 30, c.available.width()), f1().height());
        session().BuildPortConfig();
        f1().SpeedButton_panel_dir_close->click();
        TestReset(windows()); // as Start does
        f1().ComboBox_passage->show(); // a download of several slugs
        if (!f1().CheckBox_y2->isHidden()) {
            f1().CheckBox_y2->setChecked(true);
            f1().CheckBox_y2Click();
        }
        for (const bool review : {false, true}) {
            SCOPED_TRACE(review ? "file opened again" : "live");
            f1().Panel_relire->setVisible(review);
            f1().Panel_relire->raise();
            EXPECT_EQ(f1().ScrollArea->horizontalScrollBar()->maximum(), 0);
            for (QObject* o : f1().ScrollArea->widget()->children())
                if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden() && w->geometry().right() >= f1().width())
                    ADD_FAILURE() << w->objectName().toStdString() << " reaches past the window's edge";
            EXPECT_EQ(f1().ScrollArea->horizontalScrollBar()->value(), 0);
            const auto inWindow = [this](QWidget* w) { return QRect(w->mapTo(&f1(), QPoint(0, 0)), w->size()); };
            for (QWidget* w : std::initializer_list<QWidget*>{f1().Label20, f1().Memo2, f1().Label_debit, f1().Label_masse,
                                                                f1().Label_alertes}) {
                EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
                EXPECT_TRUE(f1().rect().contains(inWindow(w))) << w->objectName().toStdString();
                EXPECT_FALSE(inWindow(w).intersects(inWindow(f1().Panel1))) << w->objectName().toStdString();
                if (review) {
                    EXPECT_FALSE(inWindow(w).intersects(inWindow(f1().Panel_relire))) << w->objectName().toStdString();
                }
            }
            EXPECT_GE(f1().Memo2->height(), 100);
            // The discharge line is whole, a long reason on two lines.
            for (const char* line : {"Q = ---   (en attente du traçage)", "Q = 1 234,5 L/s   (1 100,2 à 1 380,9)",
                                     "Q = ---   (démo rapide : le temps de la démo n'est pas celui de l'horloge)"}) {
                f1().Label_debit->setText(u8(line));
                EXPECT_LE(f1().Label_debit->heightForWidth(f1().Label_debit->width()), f1().Label_debit->height()) << line;
            }
            if (review) {
                const QWidget& panel = *f1().Panel_relire;
                EXPECT_FALSE(inWindow(f1().Label_val_grand1).intersects(inWindow(f1().Panel_relire)));
                EXPECT_FALSE(inWindow(f1().Panel1).intersects(inWindow(f1().Panel_relire)));
                EXPECT_GE(f1().Panel1->height(), 200);
                // The axis boxes beside the review: in sight and the click theirs.
                for (QLineEdit* box :
                     {f1().Edit_max_y1, f1().Edit_min_y1, f1().Edit_y1_graduation, f1().Edit_max_y2,
                      f1().Edit_min_y2, f1().Edit_y2_graduation}) {
                    if (!box->isVisibleTo(&f1())) continue;
                    EXPECT_FALSE(inWindow(box).intersects(inWindow(f1().Panel_relire)))
                        << box->objectName().toStdString();
                    EXPECT_EQ(f1().childAt(inWindow(box).center()), box)
                        << box->objectName().toStdString();
                }
                // Every control of the review whole and apart.
                QList<QWidget*> shown;
                for (QWidget* w : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (w->isVisibleTo(&panel)) shown.append(w);
                for (QWidget* w : shown) {
                    EXPECT_TRUE(panel.rect().contains(w->geometry()))
                        << w->objectName().toStdString();
                    for (QWidget* other : shown)
                        if (other != w) {
                            EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                                << w->objectName().toStdString() << " on "
                                << other->objectName().toStdString();
                        }
                }
            }
        }
        if (c.screen.width() >= TForm1::DesignWidth) {
            EXPECT_EQ(f1().Memo2->geometry(), QRect(1351, 42, f1().width() - 1351 - 20, 113));
            EXPECT_EQ(f1().Label_debit->pos(), QPoint(1351, 158));
            EXPECT_EQ(f1().Panel1->width(), f1().width() - 2 * f1().Panel1->x() - 15);
        }
    }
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
    EXPECT_FALSE(f1().Memo2->isHidden()); // the graph gave up its width
    EXPECT_EQ(f1().Memo2->width(), 345);
    EXPECT_LT(f1().Panel1->geometry().right(), f1().Memo2->x());
    f1().resize(1366, 600);
    EXPECT_TRUE(f1().CheckBox_date_heure->isVisible());
    f1().resize(1400, 600);
    EXPECT_TRUE(state().options.fullWidth); // the window was as wide as the screen before this change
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
    EXPECT_EQ(state().options.contrastMode, 1);
    keyUp(f1().Edit_repertoire, Qt::Key_F12);
    EXPECT_FALSE(f1().Panel_question->isHidden());
    EXPECT_EQ(f1().SpeedButton_question->text(), u8("exit"));
    QTest::keyPress(f1().Edit_Prefixe, Qt::Key_F4); // a press alone does nothing
    EXPECT_EQ(f1().ZoomState, 1);
    // The exit question stands above the folder panel that the start opened.
    f1().SpeedButton_annuler->click();
    f1().SpeedButton_choix_rep->click();
    ASSERT_FALSE(f1().Panel_dir->isHidden());
    keyUp(f1().Edit_repertoire, Qt::Key_F12);
    QWidget* content = f1().Panel_question->parentWidget();
    const QPoint centre = f1().Panel_question->geometry().center();
    ASSERT_TRUE(f1().Panel_dir->geometry().contains(centre));
    QWidget* top = content->childAt(centre);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top == f1().Panel_question || f1().Panel_question->isAncestorOf(top)) << top->objectName().toStdString();
}

// The button a Space would press shows a dark frame, whatever the window's colour.
TEST_F(MainWindowTest, TheFocusedButtonShowsAFrame) {
    const auto darkInFrameRows = [](QWidget* w) {
        const QImage image = w->grab().toImage();
        int dark = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 40 ? 1 : 0;
        return dark;
    };
    QApplication::setActiveWindow(&f1());
    f1().Button_stop->setEnabled(true);
    f1().Button_START->setFocus();
    const int unfocused = darkInFrameRows(f1().Button_stop);
    f1().Button_stop->setFocus();
    ASSERT_TRUE(f1().Button_stop->hasFocus());
    const int focused = darkInFrameRows(f1().Button_stop);
    EXPECT_LT(unfocused, 5);
    EXPECT_GT(focused, 40);
}

// Start, the tracing mark and Stop have keys of their own, shown beside their buttons; the
// mark's key acts only while its button is offered.
TEST_F(MainWindowTest, StartMarkAndStopKeys) {
    EXPECT_EQ(f1().Label_touche_start->text(), u8("F6"));
    EXPECT_EQ(f1().Label_touche_go->text(), u8("F7"));
    EXPECT_EQ(f1().Label_touche_stop->text(), u8("F9"));
    EXPECT_EQ(f1().Label_touche_go->parentWidget(), f1().Panel_question);
    int starts = 0, marks = 0, stops = 0;
    QObject::connect(f1().Button_START, &QPushButton::clicked, [&] { ++starts; });
    QObject::connect(f1().Button_go, &QPushButton::clicked, [&] { ++marks; });
    QObject::connect(f1().Button_stop, &QPushButton::clicked, [&] { ++stops; });
    f1().Button_START->setEnabled(false);
    f1().Button_stop->setEnabled(true);
    keyUp(f1().Edit_Prefixe, Qt::Key_F7); // no baseline prompt: no mark
    keyUp(f1().Edit_max_y1, Qt::Key_F9);
    keyUp(f1().Edit_repertoire, Qt::Key_F6); // Start disabled during a test
    QCoreApplication::processEvents();
    EXPECT_EQ(marks, 0);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(starts, 0);
}

// "?" with no viewer that starts: the message says what was tried and where the guide is.
TEST_F(MainWindowTest, HelpThatCannotBeOpenedSaysWhereTheGuideIs) {
    const QString guide = HelpFilePath();
    const bool made = !QFileInfo::exists(guide);
    if (made) {
        QFile f(guide);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList tried;
    platform.SetLaunch([&](const QString& program, const QStringList&) {
        tried << program;
        return false;
    });
    f1().SpeedButton_aide->click();
    if (made) QFile::remove(guide);
    ASSERT_EQ(dialogs.messages.size(), 1);
#ifdef Q_OS_WIN
    // The shell's "open", which chooses the viewer itself.
    EXPECT_EQ(tried, QStringList{u8("open")});
    EXPECT_EQ(dialogs.messages[0], u8("Le guide n'a pas pu être ouvert (aucun lecteur de PDF ?).\nLe guide est ici :\n") +
                                       QDir::toNativeSeparators(guide));
#else
    EXPECT_EQ(tried, (QStringList{u8("xdg-open"), u8("x-www-browser"), u8("firefox"), u8("chromium")}));
    EXPECT_EQ(dialogs.messages[0], u8("Le guide n'a pas pu être ouvert (essayé : xdg-open, x-www-browser, firefox, "
                                      "chromium).\nLe guide est ici :\n") +
                                       QDir::toNativeSeparators(guide) + u8("\nl'ouvrir avec un lecteur de PDF."));
#endif
}

// An opener is watched to its end: one that starts and then fails counts as not opened.
TEST_F(MainWindowTest, AWatchedProgramSaysWhetherItEndedWell) {
    Platform plain;
    const struct {
        const char* program;
        QStringList arguments;
        bool expected;
    } cases[] = {
#ifdef Q_OS_WIN
        {"cmd.exe", {u8("/c"), u8("exit 0")}, true},
        {"cmd.exe", {u8("/c"), u8("exit 1")}, false},
#else
        {"true", {}, true},
        {"false", {}, false},
#endif
        {"quovalis-no-such-program", {}, false},
    };
    for (const auto& c : cases) {
        std::optional<bool> told;
        plain.StartWatched(u8(c.program), c.arguments, [&](bool ok) { told = ok; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return told.has_value(); }, 10000)) << c.program;
        EXPECT_EQ(told.value_or(!c.expected), c.expected) << c.program << " " << c.arguments.join(u8(" ")).toStdString();
    }
}

// The questions are French, and so are their buttons.
TEST_F(MainWindowTest, AQuestionsButtonsAreFrench) {
    ASSERT_TRUE(LoadToolkitTranslations(*QCoreApplication::instance()));
    std::unique_ptr<QMessageBox> box(MakeQuestionBox(&f1(), u8("continuer ?")));
    EXPECT_EQ(box->text(), u8("continuer ?"));
    EXPECT_EQ(box->button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), u8("Oui"));
    EXPECT_EQ(box->button(QMessageBox::No)->text().remove(QLatin1Char('&')), u8("Non"));
}

// The file dialog of "relire…" leaves the result sheets out and has room for stamped names.
TEST_F(MainWindowTest, TheReviewFileDialogLeavesTheSheetsOut) {
    QStandardItemModel names;
    for (const char* n : {"2026-12-15 10H00'00 Forage1 600_enreg_200µS.txt",
                          "2026-12-15 10H00'00 Forage1 600_enreg_200µS_bilan.txt", "export.csv", "x_BILAN.TXT"})
        names.appendRow(new QStandardItem(u8(n)));
    ui::HideSuffixProxy proxy(u8("_bilan.txt"));
    proxy.setSourceModel(&names);
    QStringList shown;
    for (int r = 0; r < proxy.rowCount(); ++r) shown << proxy.index(r, 0).data().toString();
    EXPECT_EQ(shown, (QStringList{u8("2026-12-15 10H00'00 Forage1 600_enreg_200µS.txt"), u8("export.csv")}));

    std::unique_ptr<QFileDialog> dialog(ui::MakeOpenFileDialog(&f1(), home.path(), u8("Mesures (*.txt)"), u8("_bilan.txt")));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_NE(dynamic_cast<ui::HideSuffixProxy*>(dialog->proxyModel()), nullptr);
    EXPECT_EQ(dialog->viewMode(), QFileDialog::Detail);
    EXPECT_GE(dialog->width(), 900);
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
    EXPECT_TRUE(state().acquisition.StopRequested);
}

// Readings not saved are not dropped by the window manager's close: it asks as "exit + save"
// does, in the message panel, and the test goes on until the answer.
TEST_F(MainWindowTest, ClosingWithUnsavedReadingsAsksFirst) {
    std::vector<int> exits;
    platform.SetExit([&](int code) { exits.push_back(code); });
    f1().show();
    session().AppendMeasurementLine(u8("h"));
    session().AppendMeasurementLine(u8("1"));
    EXPECT_FALSE(f1().close());
    EXPECT_TRUE(exits.empty());
    EXPECT_FALSE(state().acquisition.StopRequested);
    EXPECT_FALSE(f1().Panel_question->isHidden());
    EXPECT_EQ(f1().SpeedButton_question->text(), u8("exit"));
    EXPECT_TRUE(f1().Label_touche_go->isHidden()); // no tracing key where there is no button
    f1().SpeedButton_question->click();
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_EQ(QDir(state().WorkingFolder).entryList(QDir::Files).filter(u8("_enreg")).size(), 1);
}

TEST_F(MainWindowTest, QuantityTwoBoxShowsItsControlsAndSplitsTheGraph) {
    state().store.SampleCount = 3;
    for (int i = 1; i <= 3; ++i) {
        state().store.Record(i).Value1 = 720;
        state().store.Record(i).Value2 = 20;
    }
    f1().CheckBox_y2->click();
    for (QWidget* w : std::initializer_list<QWidget*>{f1().Label1, f1().Label3, f1().Label6, f1().Edit_max_y2,
                                                      f1().Edit_min_y2, f1().Edit_y2_graduation, f1().Label_grandeur2})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    const QImage& img = f1().ImageA->bitmap;
    const QColor dots = ui::ToQColor(ComplementColour(state().plot.style2.colour));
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
