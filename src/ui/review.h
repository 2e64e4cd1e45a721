#pragma once

#include <QPoint>
#include <QString>

class QLineEdit;

namespace quovalis {

class MainWindows;
struct AxesShown;
struct ReviewShown;

// "relire…": a file chosen in the working folder opened as the current test's graph.
void OpenSavedTest(MainWindows& windows);
// Opens one file; false (with a message) when it cannot be read or the user cancelled.
bool LoadSavedTest(MainWindows& windows, const QString& path);
// What the main window shows of a file opened, and of its passage judged.
void ShowOpenedTest(MainWindows& windows, const AxesShown& axes);
void ShowReview(MainWindows& windows, const ReviewShown& shown);
// The baseline window and the mark from the boxes (empty: the file's, or found), and
// everything judged again.
void RecomputeReview(MainWindows& windows);
// The sheet beside the opened file, never over it.
void WriteReviewSheet(MainWindows& windows);
// A click on the graph puts the nearest reading's time in the chosen box and recomputes.
void ReviewGraphClicked(MainWindows& windows, QPoint at);
// A pick box typed in: its time stands for itself.
void ReviewBoxTyped(MainWindows& windows, const QLineEdit* box);
// Another of the slugs found in the file, its picks found again.
void ChooseReviewSlug(MainWindows& windows, int slug);

} // namespace quovalis
