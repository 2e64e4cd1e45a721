/*
 * Shows a saved test again in the main window and lets the operator correct how it was judged. The
 * session opens the file and does the judging; the functions here fill the labels and carry four
 * pick boxes back and forth. A click on the graph becomes a reading index, then a text in one of
 * those boxes, and the recompute rereads the boxes. The opened test itself is read from the
 * runtime's reopened state.
 */
#include "ui/review.h"

#include "gauging/texts.h"
#include "graph/plot_geometry.h"
#include "ui/form1.h"
#include "ui/main_windows.h"
#include "util/numformat.h"
#include "util/textfields.h"

#include <QFileInfo>

namespace quovalis {
namespace {

// The order is a contract: a box's place here is the pick number given to the session, and also
// its index in PickTexts and in the picks of ReviewShown. Reordering it alone would send times to
// the wrong pick.
std::array<QLineEdit*, 4> pickBoxes(const TForm1& f) {
    return {f.Edit_base_de, f.Edit_base_a, f.Edit_trace_relu, f.Edit_fin_relu};
}

PickTexts typedPicks(const TForm1& f) {
    PickTexts texts;
    const auto boxes = pickBoxes(f);
    for (std::size_t k = 0; k < boxes.size(); ++k)
        texts[k] = boxes[k]->text();
    return texts;
}

// Empty boxes leave the picks to the file or to the search, so this is done when another file or
// slug is taken; otherwise the old times would be read as typed ones.
void clearPickBoxes(const TForm1& f) {
    for (QLineEdit* box : pickBoxes(f))
        box->clear();
}

} // namespace

void OpenSavedTest(MainWindows& windows) {
    // An open folder panel (the first activation's) is validated first, as Start does: the
    // file is chosen in the folder it names, and the panel does not stand over the review's.
    if (windows.Form1().Panel_dir->isVisible()) windows.ValidateFolderPanel();
    windows.Session().ChooseTestFile(windows.TypedAxisLimits());
}

bool LoadSavedTest(MainWindows& windows, const QString& path) {
    return windows.Session().OpenTestFile(path, windows.TypedAxisLimits());
}

void ShowOpenedTest(MainWindows& windows, const AxesShown& axes) {
    const Runtime& rt = windows.State();
    const LoadedTest& test = rt.reopened.test;
    TForm1& f = windows.Form1();
    for (const auto& [field, text] : axes.axes)
        f.ShowAxisValue(field, text);
    for (const auto& [label, text] : axes.extremes)
        f.ShowExtreme(label, text);
    f.Label_n->setText(QStringLiteral("n = ") + FormatGrouped(rt.store.SampleCount));
    // The big values are the file's last reading, not the live test's.
    if (!test.readings.empty()) {
        // back() needs at least one reading; for a file without any, both big values keep what
        // they showed.
        const LoadedReading& last = test.readings.back();
        f.Label_val_grand1->setText(
            TrimBoth(FormatFixed(last.value1, 8, rt.processing.DisplayDecimals) + QLatin1Char(' ') +
                     test.prefix + test.unit1));
        // A file's header names the temperature without its unit, as the instrument table may.
        const QString unit2 =
            test.unit2.isEmpty() && test.name2.toUpper() == QStringLiteral("TEMP\u00C9RATURE")
                ? QStringLiteral("\u00B0C")
                : test.unit2;
        f.Label_val_grand2->setText(test.name2.isEmpty() ? QString()
                                                         : FormatFixed(last.value2, 5, 1) +
                                                               QLatin1Char(' ') + unit2);
    }
    f.Label_grandeur1->setText(test.name1);
    f.Label_grandeur2->setText(test.name2);
    f.Label_multiple_initial->setText(QLatin1Char('[') + test.prefix + QStringLiteral("]\u00B0"));

    f.Label_relu->setText(QStringLiteral("relu : ") + QFileInfo(rt.reopened.path).fileName());
    f.Label_relu->setToolTip(rt.reopened.path);
    clearPickBoxes(f);
    // Slugs are numbered from 1. With a count of 0 the loop never runs, so the recording is not
    // dereferenced.
    f.ComboBox_passage->clear();
    for (int k = 1; k <= rt.reopened.slugCount; ++k)
        f.ComboBox_passage->addItem(
            SlugChoiceText(*rt.reopened.recording, k, rt.reopened.test.markIndex));
    // A single slug leaves nothing to choose: its entry is added but the list stays hidden.
    f.ComboBox_passage->setVisible(rt.reopened.slugCount > 1);
    f.Panel_relire->show();
    f.Panel_relire->raise();
}

void ShowReview(MainWindows& windows, const ReviewShown& shown) {
    TForm1& f = windows.Form1();
    const auto boxes = pickBoxes(f);
    // The picks come back in the order of pickBoxes and overwrite what was typed, so the boxes
    // show the values the judgement used.
    for (std::size_t k = 0; k < boxes.size(); ++k)
        boxes[k]->setText(shown.picks[k]);
    const ReopenedTest& reopened = windows.State().reopened;
    f.Label_relu->setText(
        QStringLiteral("relu : ") + QFileInfo(reopened.path).fileName() +
        (reopened.probe2
             ? QStringLiteral("   + sonde 2 : ") + QFileInfo(reopened.probe2Path).fileName()
             : QString()) +
        (shown.found ? QStringLiteral("   (tra\u00E7age trouv\u00E9 dans la courbe)") : QString()));
    f.Label_zero->setText(shown.tracingLabel);
    f.Label_tracage->setText(QStringLiteral("---"));
    f.ShowDischarge(true);
    f.Label_debit->setText(shown.dischargeLine);
    f.Label_alertes->setText(shown.flagLines);
}

void RecomputeReview(MainWindows& windows) {
    windows.Session().RecomputeReview(typedPicks(windows.Form1()));
}

void WriteReviewSheet(MainWindows& windows) {
    windows.Session().WriteReviewSheet(typedPicks(windows.Form1()));
}

void ReviewGraphClicked(MainWindows& windows, QPoint at) {
    const Runtime& rt = windows.State();
    TForm1& f = windows.Form1();
    // The panel must be open and the store must hold a reading, or there is no index to pick.
    if (!rt.reopened.active || f.Panel_relire->isHidden() || rt.store.SampleCount < 1) return;
    // The readings the graph shows, as it draws them.
    const bool window = rt.reopened.lastShown > 0;
    // A lastShown of 0 means that no window is set, and the whole store is searched.
    const int last = window ? rt.reopened.lastShown : rt.store.SampleCount;
    const int first = window ? rt.reopened.firstShown : 0;
    const int width = f.ImageA->bitmap.width();
    // Readings count from 1 even when the shown range starts at 0: with first 0 and last 60 the
    // search covers 1 to 60. The comparison is strict, so of two readings equally far from the
    // click the earlier one wins.
    int best = std::max(1, first);
    for (int i = best; i <= last; ++i)
        if (std::abs(XOfIndex(i, first, last, width) - at.x()) <
            std::abs(XOfIndex(best, first, last, width) - at.x()))
            best = i;
    QLineEdit* box = f.ReviewTarget ? f.ReviewTarget : f.Edit_trace_relu;
    const auto boxes = pickBoxes(f);
    // The position found is used as the pick number without a check, so ReviewTarget must be null
    // or one of the four boxes.
    const auto k = std::find(boxes.begin(), boxes.end(), box) - boxes.begin();
    // The text has to be in the box before the recompute, which reads the boxes and not the index
    // picked.
    box->setText(windows.Session().PickReviewReading(static_cast<int>(k), best));
    RecomputeReview(windows);
}

void ReviewBoxTyped(MainWindows& windows, const QLineEdit* box) {
    const auto boxes = pickBoxes(windows.Form1());
    // A box that is not one of the four matches nothing, and the session is not told.
    for (std::size_t k = 0; k < boxes.size(); ++k)
        if (boxes[k] == box) windows.Session().PickTyped(static_cast<int>(k));
}

void ChooseReviewSlug(MainWindows& windows, int slug) {
    if (!windows.State().reopened.active) return;
    clearPickBoxes(windows.Form1());
    windows.Session().ChooseReviewSlug(slug);
}

} // namespace quovalis
