// A whole demo tracer test through the real handlers, checked against the saved file.
#include "acquisition/demo_source.h"
#include "demo_fixture.h"
#include "fixture_path.h"
#include "util/launcher.h"
#include "util/numformat.h"

#include <QDir>
#include <QMetaObject>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

class DemoTestE2E : public DemoProgramTest {};

TEST_F(DemoTestE2E, StartMarkStopAndTheSavedFile) {
    constexpr int kBaselinePasses = 20;
    constexpr int kStopPass = 220;
    ASSERT_TRUE(f2().CheckBox_demo_rapide->isChecked());
    ASSERT_TRUE(state().options.demo);
    int passes = 0;
    // One demo reading per pass in fast mode; the clock moves one second per reading.
    platform.SetSleep([&](int ms) {
        if (ms != 10) return;
        ++passes;
        now = now.addSecs(1);
        if (passes == kBaselinePasses) QMetaObject::invokeMethod(f1().Button_go, "click", Qt::QueuedConnection);
        if (passes == kStopPass) QMetaObject::invokeMethod(f1().Button_stop, "click", Qt::QueuedConnection);
        if (passes > kStopPass + 5) state().acquisition.StopRequested = true; // the stop must have ended it
    });
    f1().Button_START->click();
    ASSERT_LE(passes, kStopPass + 1);

    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QStringList{folder + files[0]});
    const QByteArray bytes = ReadBytes(folder + files[0]);
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    QStringList lines = QString::fromLatin1(bytes).split(u8("\r\n"));
    lines.removeLast();

    const int n = state().store.SampleCount;
    const int mark = state().store.TracingStartIndex;
    EXPECT_TRUE(files[0].endsWith(QStringLiteral(" %1_enreg_%2µS.txt").arg(n).arg(200)));
    ASSERT_EQ(lines.size(), n + 1);
    EXPECT_EQ(lines[0], QString::fromLatin1("Forage1-heure-DEMO\tn\theure\theure-tra\xE7" "age\tconductivit\xE9[\xB5S/cm]\ttemp\xE9rature"));

    long double area = 0;
    for (int i = 1; i <= n; ++i) {
        const QStringList f = lines[i].split(QLatin1Char('\t'));
        ASSERT_EQ(f.size(), 6) << i;
        EXPECT_EQ(f[0], u8("01.06.2024 ") + TimeText(i * OneSecond)) << i;
        EXPECT_EQ(f[1], QString::number(i));
        EXPECT_EQ(f[5], u8("22,9"));
        // The demo prints whole µS/cm; the file carries three decimals.
        const double printed = i <= mark ? 600 : std::round(DemoValue(i - mark, true));
        EXPECT_EQ(f[4], FormatFixed(printed, 8, 3)) << i;
        if (i <= mark) {
            EXPECT_TRUE(f[3].isEmpty()) << i; // before the mark, but the marked reading itself
        } else {
            EXPECT_EQ(f[3], TimeText((i - mark) * OneSecond)) << i;
            area += (static_cast<long double>(printed) - 600) * 1 * 1.02L;
        }
    }
    EXPECT_EQ(mark, kBaselinePasses); // clicked during pass 20, handled before the reading of pass 21
    EXPECT_NEAR(static_cast<double>(state().tracer.Area), static_cast<double>(area), 1e-6);
    EXPECT_DOUBLE_EQ(static_cast<double>(state().tracer.Baseline), 600);
    EXPECT_TRUE(f1().Label_zero->text().endsWith(FormatFixed(static_cast<double>(area), 8, 1) + u8(" ")));
}

// Closing the parameters window applies the instrument again: the name stays "DEMO" while
// "démo" is ticked, and with readings in memory the axis boxes and the graph agree with the
// readings instead of falling back to the table's limits.
TEST_F(DemoTestE2E, ClosingTheParametersKeepsWhatTheMainWindowShows) {
    int passes = 0;
    platform.SetSleep([&](int ms) {
        if (ms != 10) return;
        ++passes;
        now = now.addSecs(1);
        if (passes == 20) QMetaObject::invokeMethod(f1().Button_go, "click", Qt::QueuedConnection);
        if (passes == 150) QMetaObject::invokeMethod(f1().Button_stop, "click", Qt::QueuedConnection);
        if (passes > 155) state().acquisition.StopRequested = true;
    });
    f1().Button_START->click();
    const ReadExtremes ex = state().extremes;
    ASSERT_EQ(ex.lowest1, 600);
    ASSERT_GT(ex.highest1, 790);

    f1().Button_parametres->click();
    f2().SpeedButton_question_close->click();
    EXPECT_TRUE(f1().CheckBox_demo->isChecked());
    EXPECT_EQ(f1().Label_multimetre->text(), u8("DEMO"));
    EXPECT_EQ(state().instrumentLabel, u8("DEMO"));
    const AxisRange& axis = state().plot.axis1;
    EXPECT_LE(axis.min, ex.lowest1);
    EXPECT_GE(axis.max, ex.highest1);
    EXPECT_EQ(f1().Edit_max_y1->text(), FloatToStr(axis.max));
    EXPECT_EQ(f1().Edit_min_y1->text(), FloatToStr(axis.min));
}

} // namespace
