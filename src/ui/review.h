#pragma once

#include <QPoint>
#include <QString>

class QLineEdit;

namespace quovalis {

class Program;

// "relire…": a file chosen in the working folder opened as the current test's graph.
void OpenSavedTest(Program& program);
// Opens one file; false (with a message) when it cannot be read or the user cancelled.
bool LoadSavedTest(Program& program, const QString& path);
// The baseline window and the mark from the boxes (empty: the file's, or found), and
// everything judged again.
void RecomputeReview(Program& program);
// The sheet beside the opened file, never over it.
void WriteReviewSheet(Program& program);
// A click on the graph puts the nearest reading's time in the chosen box and recomputes.
void ReviewGraphClicked(Program& program, QPoint at);
// A pick box typed in: its time stands for itself.
void ReviewBoxTyped(Program& program, const QLineEdit* box);
// Another of the slugs found in the file, its picks found again.
void ChooseReviewSlug(Program& program, int slug);

} // namespace quovalis
