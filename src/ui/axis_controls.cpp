#include "ui/axis_controls.h"

#include "ui/main_windows.h"
#include "ui/plot_view.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "util/numformat.h"
#include "util/numparse.h"

namespace quovalis {
namespace {

struct AxisBox {
    QLineEdit* box;
    double* field;
    const char* column;
    int quantity;
};

std::vector<AxisBox> boxes(MainWindows& windows, PlotSettings& plot) {
    TForm1& f = windows.Form1();
    AxisRange& a1 = plot.axis1;
    AxisRange& a2 = plot.axis2;
    return {{f.Edit_max_y1, &a1.max, "max", 1},           {f.Edit_min_y1, &a1.min, "min", 1},
            {f.Edit_y1_graduation, &a1.graduation, "graduation", 1}, {f.Edit_max_y2, &a2.max, "max", 2},
            {f.Edit_min_y2, &a2.min, "min", 2},           {f.Edit_y2_graduation, &a2.graduation, "graduation", 2}};
}

} // namespace

void ApplyAxisEdit(MainWindows& windows, QLineEdit* box) {
    PlotSettings plot = windows.State().plot;
    for (const AxisBox& b : boxes(windows, plot)) {
        if (b.box != box) continue;
        const QString cleaned = CleanTypedNumber(box->text());
        box->setText(cleaned);
        *b.field = TextToReal(cleaned);
        windows.Session().SetPlotSettings(plot);
        // What a review shows is the review's: the instrument's axes change only in a run.
        if (!windows.State().reopened.active) {
            windows.Session().SetActiveField(QString::fromLatin1(b.column), b.quantity, cleaned);
            // The grid shows what a save writes.
            if (windows.HasForm2()) windows.Form2().RefreshGrid();
        }
        RedrawPlot(windows);
        return;
    }
}

QStringList ProposeAxisValues(double graduation, double value) {
    QStringList items;
    for (int k = 10; k >= -10; --k) items << FloatToStr(value + k * graduation);
    return items;
}

void AxisBoxDoubleClick(MainWindows& windows, QLineEdit* box) {
    TForm1& f = windows.Form1();
    f.ListBoxTarget = box->objectName();
    if (f.ListBox1->isVisible()) {
        f.ListBox1->hide();
        return;
    }
    const AxisRange& axis = box == f.Edit_max_y1 || box == f.Edit_min_y1 ? windows.State().plot.axis1 : windows.State().plot.axis2;
    const bool isMax = box == f.Edit_max_y1 || box == f.Edit_max_y2;
    f.ListBox1->setGeometry(box->geometry().right() + 1, box->y(), 120, 450);
    f.ListBox1->clear();
    f.ListBox1->addItems(ProposeAxisValues(axis.graduation, isMax ? axis.max : axis.min));
    f.ListBox1->show();
    f.ListBox1->raise();
}

void ListBox1DblClick(MainWindows& windows) {
    TForm1& f = windows.Form1();
    f.ListBox1->hide();
    const QListWidgetItem* item = f.ListBox1->currentItem();
    if (!item) return;
    auto* target = f.findChild<QLineEdit*>(f.ListBoxTarget);
    if (!target) return;
    target->setText(item->text());
    ApplyAxisEdit(windows, target);
}

} // namespace quovalis
