#pragma once

#include "graph/incremental_plot.h"
#include "ui/status_memo.h"
#include "util/colour.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <functional>

// Small builders for the absolutely placed controls of the two windows: every control is
// named, so that handlers and tests find it by the name operators know.
namespace quovalis::ui {

QColor ToQColor(Colour c);
Colour FromQColor(const QColor& c);

// w or h of 0: sized to the text.
QLabel* MakeLabel(QWidget* parent, const char* name, QRect at, const QString& text, const QString& hint = {});
// A label of several lines, wrapped and read from its top left.
QLabel* MakeNote(QWidget* parent, const char* name, QRect at, const QString& text);
QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect at, const QString& text, const QString& hint = {});
QPushButton* MakeButton(QWidget* parent, const char* name, QRect at, const QString& text, const QString& hint = {});
QCheckBox* MakeCheck(QWidget* parent, const char* name, QRect at, const QString& text, bool checked,
                     const QString& hint = {});
QFrame* MakePanel(QWidget* parent, const char* name, QRect at);
StatusMemo* MakeMemo(QWidget* parent, const char* name, QRect at, const QString& hint = {});

// A key typed into a number box: true when the filter dealt with it (swallowed it, or put in
// the digit an unshifted French key stands for); false lets the box take it as typed.
bool FilterNumberKeyPress(QLineEdit* box, const QKeyEvent* event);

// Where a window of `size` goes: centred on the screen, but never outside the available area
// with its frame (`frame`: what the frame adds to the size); a window larger than that area
// stands at its left or top edge.
QPoint PlaceWindow(QRect screen, QRect available, QSize size, QSize frame = QSize(0, 0));

// Puts a window's controls into a scrolling area that fills it, so that every control stays
// reachable on a screen smaller than the window's design; FitScrollArea follows the window's
// size (the content is the window's size, or its controls' extent when larger).
QScrollArea* PutInScrollArea(QWidget* window);
void FitScrollArea(QScrollArea* area);
// Centres a window on the available area `s`; a window larger than `s` takes what it offers
// and its controls scroll.
void FitWindowToArea(QWidget* window, QRect s, QScrollArea* area);

void SetFontColour(QWidget* w, Colour c);
Colour FontColour(const QWidget* w);
void SetBackground(QWidget* w, Colour c);
Colour Background(const QWidget* w);
void SetPixelFont(QWidget* w, int pixels, bool bold = false, bool italic = false);

// The plot image: a widget that shows its bitmap and reports double clicks.
class ImageBox : public QWidget {
    Q_OBJECT
  public:
    explicit ImageBox(QWidget* parent);
    QImage bitmap;
    // What was last drawn into the bitmap by the graph.
    IncrementalPlot plot;

  signals:
    void doubleClicked();
    void clicked(QPoint at);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
};

// A label that reports clicks (the folder panel uses panels as buttons).
class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent*) override;
};

// Runs a handler the way the top-level event loop would: a conversion or format error
// ends the handler and its message is shown.
void Guarded(const std::function<void()>& handler);

} // namespace quovalis::ui

namespace quovalis {

// A titled group of exclusive choices, addressed by index.
class RadioGroup : public QGroupBox {
    Q_OBJECT
  public:
    RadioGroup(const QString& title, const QStringList& items, int selected, QWidget* parent);
    int ItemIndex() const;
    void SetItemIndex(int index);
    QString ItemText(int index) const;
    QRadioButton* Button(int index) const { return buttons_.at(index); }

  signals:
    void itemIndexChanged(int index);

  private:
    QList<QRadioButton*> buttons_;
    QButtonGroup* group_;
};

} // namespace quovalis
