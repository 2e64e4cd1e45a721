/*
 * Two list models over growing lists of text lines, and a view that shows them at a low cost per
 * added line. Lines are appended to the list first, then Sync announces them; the view measures
 * the new rows, adjusts its scroll ranges and moves the pixels already drawn. A model reset or a
 * change of font measures everything again. Tab-separated columns share their widths across all
 * lines, so one wider cell can shift every row. The selection is held as two row numbers, both -1
 * when there is none.
 */
#include "ui/line_models.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>

#include <algorithm>

namespace quovalis {
namespace {

// Replaces only the height of the size hint; the width remains the one the base class computes.
class FixedRowHeight : public QStyledItemDelegate {
  public:
    FixedRowHeight(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

  private:
    int height_;
};

// Qt repaints a scroll bar at every change of its range or value. With thousands of lines, one
// more moves the handle by less than a pixel, and the style's gradients cost more than the
// reading: this one repaints only when what it shows changed. Held, it waits for the range and
// the value to be set both (the range alone moves the handle off the end for a moment).
class SteadyScrollBar : public QScrollBar {
  public:
    using QScrollBar::QScrollBar;
    void Hold() { held_ = true; }
    // Several changes made while held cost one repaint at most, and none if the bar ends up
    // looking as it was last painted.
    void Release() {
        held_ = false;
        if (look() != painted_) update();
    }

  protected:
    void sliderChange(SliderChange change) override {
        if (change == SliderOrientationChange) return QScrollBar::sliderChange(change);
        // Not forwarding the change is what saves the repaint, as the base class answers it with
        // an update.
        if (!held_ && look() != painted_) QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent* e) override {
        // Recorded when painting, not when a repaint is asked for: later changes are compared with
        // what is really on the screen.
        painted_ = look();
        QScrollBar::paintEvent(e);
    }

  private:
    // The handle's rectangle alone is not enough: in a long list the values 0 and 1 can give the
    // same rectangle, though only the first is at the start.
    struct Look {
        QRect handle;
        bool empty = false, atStart = false, atEnd = false;
        bool operator!=(const Look& o) const {
            return handle != o.handle || empty != o.empty || atStart != o.atStart ||
                   atEnd != o.atEnd;
        }
    };
    Look look() const {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        return {
            style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this),
            minimum() == maximum(), value() == minimum(), value() == maximum()};
    }
    bool held_ = false;
    Look painted_{{}, true, true, true};
};

} // namespace

// The view is made the delegate's parent because setItemDelegate does not take ownership.
void SetRowHeight(QAbstractItemView* view, int height) { view->setItemDelegate(new FixedRowHeight(height, view)); }

MeasurementLinesModel::MeasurementLinesModel(const QStringList& lines, QObject* parent)
    : QAbstractListModel(parent), lines_(lines), shown_(static_cast<int>(lines.size())) {}

// Counts the rows announced, not the lines in the list: a view must not see a row before its
// insertion is announced.
int MeasurementLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

QVariant MeasurementLinesModel::data(const QModelIndex& index, int role) const {
    // The list may have become shorter than the announced rows until the next Sync; such a row
    // gives an empty value.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= lines_.size()) return {};
    return lines_.at(index.row());
}

// With 3 rows announced and 5 lines in the list, rows 3 to 4 are inserted. A shorter list is
// announced as a reset, since what remains may be other lines. An equal size announces nothing,
// even if the text changed.
void MeasurementLinesModel::Sync() {
    const int size = static_cast<int>(lines_.size());
    if (size > shown_) {
        beginInsertRows({}, shown_, size - 1);
        shown_ = size;
        endInsertRows();
    } else if (size < shown_) {
        beginResetModel();
        shown_ = size;
        endResetModel();
    }
}

LineHistoryModel::LineHistoryModel(const QStringList& lines, QObject* parent)
    : QAbstractListModel(parent), lines_(lines) {}

int LineHistoryModel::keptRows() const {
    int n = 0;
    for (const QStringList& l : kept_) n += static_cast<int>(l.size());
    return n;
}

// Rows run in this order: the heading, the kept lines, then the live ones. Without a heading (a
// null string) the model is empty.
int LineHistoryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || heading_.isNull()) return 0;
    return 1 + keptRows() + shown_;
}

QVariant LineHistoryModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || heading_.isNull()) return {};
    qsizetype row = index.row();
    if (row == 0) return heading_;
    --row;
    for (const QStringList& l : kept_) {
        if (row < l.size()) return l.at(row);
        row -= l.size();
    }
    row += from_;
    return row < lines_.size() ? QVariant(lines_.at(row)) : QVariant();
}

// Starts a new history: the kept lines are dropped, and the lines already in the list are skipped
// by setting from_ to its size.
void LineHistoryModel::SetHeading(const QString& heading) {
    beginResetModel();
    heading_ = heading;
    kept_.clear();
    from_ = lines_.size();
    shown_ = 0;
    endResetModel();
}

void LineHistoryModel::Sync() {
    const int live = static_cast<int>(lines_.size() - from_);
    // A list that became shorter announces nothing, which is why its lines have to be kept before
    // it is cleared.
    if (live <= shown_) return;
    // Taken before shown_ changes, this is the first new row. With a heading, 5 kept lines and 2
    // shown it is 8; 4 live lines then insert rows 8 to 9.
    const int first = rowCount();
    beginInsertRows({}, first, first + live - shown_ - 1);
    shown_ = live;
    endInsertRows();
}

// To be called just before the source list is cleared: from_ returns to 0, so lines left in it
// would be shown a second time at the next Sync. The rows only pass from live to kept, their
// number and text stay the same, and no change is announced.
void LineHistoryModel::KeepCurrentLines() {
    Sync();
    if (shown_ > 0) kept_ << (from_ == 0 ? lines_ : lines_.mid(from_, shown_));
    from_ = 0;
    shown_ = 0;
}

LineListView::LineListView(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Qt connects a new bar to its layout slot when the bar is set, so both are replaced before
    // the disconnect below.
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal));
    // At every change of a range the scroll area lays out its bars again and raises them,
    // which repaints both: the list lays them out itself, when one comes or goes.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        disconnect(bar, SIGNAL(rangeChanged(int, int)), this, SLOT(_q_showOrHideScrollBars()));
}

void LineListView::setModel(QAbstractItemModel* model) {
    model_ = model;
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rowsInserted(first, last); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        // After a reset the old row numbers may point at other lines, so the selection is dropped.
        anchor_ = current_ = -1;
        measureAll();
        rowsChanged();
    });
    measureAll();
    rowsChanged();
}

// At least 1, because the column positions are divided by it.
int LineListView::TabStop() const { return std::max(1, 8 * fontMetrics().averageCharWidth()); }

// Where column `column` starts in a line that goes on past it.
int LineListView::columnStart(int column) const {
    const int tab = TabStop();
    // A column that fills its tab stop to the last pixel would touch the next one: a space at
    // least stands between them.
    const int gap = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    // Each column starts at the first tab stop that leaves the gap. With a tab of 40, a gap of 4
    // and widths of 30 and 38, column 1 starts at 40; its text ends at 78, too close to 80, so
    // column 2 starts at 120.
    int x = 0;
    for (int i = 0; i < column; ++i)
        x = ((x + columnWidths_.value(i) + gap - 1) / tab + 1) * tab;
    return x;
}

QList<int> LineListView::ColumnStarts(const QString& line) const {
    const QFontMetrics fm = fontMetrics();
    const int tab = TabStop();
    const int gap = std::max(1, fm.horizontalAdvance(QLatin1Char(' ')));
    QList<int> starts;
    int x = 0;
    // Each column measured whole, as it is drawn; a line not measured yet pushes its own.
    const QStringList columns = line.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0) x = ((x + gap - 1) / tab + 1) * tab;
        starts << x;
        const int own = fm.horizontalAdvance(columns.at(i));
        x += i + 1 < columns.size() ? std::max(own, columnWidths_.value(i)) : own;
    }
    // One entry more than there are columns: the end of the text. The painting reads the start
    // after each column, the last one included.
    starts << x;
    return starts;
}

// A line's last column pushes nothing: only the columns with another after them are shared.
void LineListView::measureRows(int first, int last) {
    const QFontMetrics fm = fontMetrics();
    // Widths only grow here, and only measureAll lets them shrink. A line of three columns widens
    // shared columns 0 and 1 and enters its third in lastWidths_. An empty range, 0 to -1,
    // measures nothing.
    for (int r = first; r <= last; ++r) {
        const QStringList columns =
            model_->data(model_->index(r, 0)).toString().split(QLatin1Char('\t'));
        const auto n = columns.size();
        if (columnWidths_.size() < n - 1) columnWidths_.resize(n - 1);
        for (qsizetype i = 0; i + 1 < n; ++i)
            columnWidths_[i] = std::max(columnWidths_.at(i), fm.horizontalAdvance(columns.at(i)));
        if (lastWidths_.size() < n) lastWidths_.resize(n);
        lastWidths_[n - 1] =
            std::max(lastWidths_.at(n - 1), fm.horizontalAdvance(columns.at(n - 1)));
    }
    // Computed afresh over all the columns, since an earlier column that widened moves the end of
    // every line that goes on past it.
    widest_ = 0;
    for (qsizetype k = 0; k < lastWidths_.size(); ++k)
        if (lastWidths_.at(k) > 0)
            widest_ = std::max(widest_, columnStart(static_cast<int>(k)) + lastWidths_.at(k));
}

// Only the new rows are measured and painted: a row costs the same at 31 800 lines as at the
// first. The rows in sight keep their pixels, moved up when the list follows its last line.
void LineListView::rowsInserted(int first, int last) {
    // The state before the insertion, compared below to decide whether the pixels on screen can
    // still be used.
    const QList<int> columnsBefore = columnWidths_;
    const int topBefore = verticalScrollBar()->value();
    const int leftBefore = horizontalScrollBar()->value();
    const int pinnedBefore = pinnedRows();
    // Must precede setRanges, whose horizontal range depends on the widest line.
    measureRows(first, last);
    following_ = true; // the rows in sight are moved below, not repainted
    setRanges();
    following_ = false;
    const int h = rowHeight();
    const int pinned = pinnedRows();
    const int moved = verticalScrollBar()->value() - topBefore;
    const QRect all = viewport()->rect();
    // Moving pixels is right only if nothing shifted sideways, the pinned row neither came nor
    // went, and some old rows stay in sight. Otherwise everything is repainted.
    if (columnWidths_ != columnsBefore || horizontalScrollBar()->value() != leftBefore ||
        pinned != pinnedBefore || moved < 0 || moved * h >= all.height() - pinned * h) {
        viewport()->update();
        return;
    }
    // The pinned line is left out of the moved area, as it stays in place while the others scroll.
    const QRect rows(0, pinned * h, all.width(), all.height() - pinned * h);
    if (moved > 0) viewport()->scroll(0, -moved * h, rows);
    const int top = pinned + verticalScrollBar()->value();
    // Starts at the first new row in sight and stops at the first one below the viewport: a large
    // batch paints no more than a screenful.
    for (int r = std::max(first, top); r <= last; ++r) {
        const QRect band(0, (pinned + r - top) * h, all.width(), h);
        if (!band.intersects(rows)) break;
        viewport()->update(band);
    }
}

void LineListView::measureAll() {
    widest_ = 0;
    columnWidths_.clear();
    lastWidths_.clear();
    if (model_) measureRows(0, model_->rowCount() - 1);
}

void LineListView::updateHorizontalRange() {
    QScrollBar* bar = horizontalScrollBar();
    // The 4 pixels are the margin of 2 where the painting starts, and as much after the widest
    // line.
    bar->setRange(0, std::max(0, widest_ + 4 - viewport()->width()));
    bar->setPageStep(viewport()->width());
    bar->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 4));
}

// The vertical bar counts only the rows below the pinned one, so this number is added or taken off
// wherever a position becomes a row.
int LineListView::pinnedRows() const {
    return pinned_ && model_ && model_->rowCount() > 0 ? 1 : 0;
}

void LineListView::PinFirstLine(bool pinned) {
    pinned_ = pinned;
    rowsChanged();
}

int LineListView::rowAt(QPoint p) const {
    const int pinned = pinnedRows();
    // A pointer dragged above the viewport counts as its top row; one below the last line gives a
    // row too high, which SelectLines limits. With a pinned line and the bar at 40, the third row
    // on screen is row 42.
    const int row = std::max(0, p.y()) / rowHeight();
    return row < pinned ? 0 : verticalScrollBar()->value() + row;
}

void LineListView::SelectLines(int anchor, int current) {
    const int rows = model_ ? model_->rowCount() : 0;
    if (rows == 0) {
        anchor_ = current_ = -1;
    } else {
        anchor_ = std::clamp(anchor, 0, rows - 1);
        current_ = std::clamp(current, 0, rows - 1);
    }
    viewport()->update();
}

void LineListView::SelectAll() { SelectLines(0, model_ ? model_->rowCount() - 1 : -1); }

void LineListView::Copy() const {
    if (!model_ || anchor_ < 0) return;
    QStringList lines;
    for (int r = SelectionFirst(); r <= SelectionLast(); ++r) lines << model_->data(model_->index(r, 0)).toString();
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(lines.join(QLatin1Char('\n')));
}

void LineListView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
    const int row = rowAt(e->position().toPoint());
    // With Shift the anchor stays and the selection reaches to the clicked row; otherwise both
    // ends are that row.
    SelectLines((e->modifiers() & Qt::ShiftModifier) && anchor_ >= 0 ? anchor_ : row, row);
}

void LineListView::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton) || anchor_ < 0) return QAbstractScrollArea::mouseMoveEvent(e);
    SelectLines(anchor_, rowAt(e->position().toPoint()));
}

void LineListView::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

void LineListView::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy)) return Copy();
    if (e->matches(QKeySequence::SelectAll)) return SelectAll();
    QAbstractScrollArea::keyPressEvent(e);
}

void LineListView::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Copier"), this, &LineListView::Copy);
    copy->setEnabled(anchor_ >= 0);
    menu.addAction(QStringLiteral("Tout s\u00E9lectionner"), this, &LineListView::SelectAll);
    menu.exec(e->globalPos());
}

// Never 0, since rowAt, setRanges and the painting divide by it.
int LineListView::rowHeight() const { return std::max(1, fontMetrics().height()); }

void LineListView::rowsChanged() {
    setRanges();
    viewport()->update();
}

void LineListView::setRanges() {
    QScrollBar* bar = verticalScrollBar();
    QScrollBar* across = horizontalScrollBar();
    const bool neededBefore = bar->minimum() < bar->maximum();
    const bool acrossBefore = across->minimum() < across->maximum();
    auto* steady = dynamic_cast<SteadyScrollBar*>(bar);
    auto* steadyAcross = dynamic_cast<SteadyScrollBar*>(across);
    if (steady) steady->Hold();
    if (steadyAcross) steadyAcross->Hold();
    // Read before the range changes, as a new maximum would make a list at its end look scrolled
    // up. A list that fits has value and maximum both 0 and so follows its last line from the
    // start.
    const bool atEnd = bar->value() >= bar->maximum();
    const int pinned = pinnedRows();
    const int rows = model_ ? model_->rowCount() - pinned : 0;
    // A viewport 200 high with rows of 16 and a pinned line shows 11 whole rows below it; 500 rows
    // then give a maximum of 499 - 11 = 488.
    const int inSight = std::max(1, viewport()->height() / rowHeight() - pinned);
    bar->setRange(0, std::max(0, rows - inSight));
    bar->setPageStep(inSight);
    if (atEnd) bar->setValue(bar->maximum()); // follows the last line unless the user scrolled up
    updateHorizontalRange();
    if (steady) steady->Release();
    if (steadyAcross) steadyAcross->Release();
    // A bar that comes or goes changes the viewport's size: the rows in sight again.
    if (!layingOut_ && (neededBefore != (bar->minimum() < bar->maximum()) ||
                        acrossBefore != (across->minimum() < across->maximum()))) {
        // Prevents endless recursion: laying out the bars can resize the viewport, which calls
        // setRanges again, and the bar that appears may change the need for the other.
        layingOut_ = true;
        // Setting a policy again to its present value makes Qt lay out the bars of a visible area,
        // which their range changes no longer do.
        setVerticalScrollBarPolicy(verticalScrollBarPolicy());
        setHorizontalScrollBarPolicy(horizontalScrollBarPolicy());
        setRanges();
        layingOut_ = false;
    }
}

void LineListView::scrollContentsBy(int, int) {
    // While rowsInserted sets the ranges, a full repaint here would undo the saving: it moves the
    // pixels itself.
    if (!following_) viewport()->update();
}

void LineListView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // A new height changes how many rows are in sight, a new width how far the lines scroll
    // sideways.
    rowsChanged();
}

// The columns are measured in the font they are drawn in.
void LineListView::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        measureAll();
        rowsChanged();
    }
}

void LineListView::paintEvent(QPaintEvent* e) {
    if (!model_) return;
    QPainter p(viewport());
    const int h = rowHeight();
    const int pinned = pinnedRows();
    const int first = pinned + verticalScrollBar()->value();
    // One row more than fits, for the one cut off at the bottom edge.
    const int last = std::min(model_->rowCount(), first + viewport()->height() / h + 1);
    const int left = 2 - horizontalScrollBar()->value();
    const QFontMetrics fm = fontMetrics();
    const auto drawRow = [&](int r, int y) {
        const bool selected = anchor_ >= 0 && r >= SelectionFirst() && r <= SelectionLast();
        if (selected)
            p.fillRect(QRect(0, y, viewport()->width(), h), palette().color(QPalette::Highlight));
        p.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        // Each run between tabs drawn at its column, as a text box lays out tab-separated data.
        const QString line = model_->data(model_->index(r, 0)).toString();
        const QList<int> starts = ColumnStarts(line);
        const QStringList columns = line.split(QLatin1Char('\t'));
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const int x = left + starts.at(c);
            // Leaves out empty columns and those wholly to the right or left of the viewport; the
            // start of the next column serves as the end of this one.
            if (!columns.at(c).isEmpty() && x < viewport()->width() && left + starts.at(c + 1) > 0)
                p.drawText(x, y + fm.ascent() + (h - fm.height()) / 2, columns.at(c));
        }
    };
    // Only the rows the event asks for: shaping a row's text costs more than blitting it.
    const QRect asked = e->rect();
    for (int r = first; r < last; ++r) {
        const int y = (pinned + r - first) * h;
        if (y < asked.bottom() + 1 && y + h > asked.top()) drawRow(r, y);
    }
    // Drawn last on its own background, so the first line stays on top however far the list is
    // scrolled.
    if (pinned && asked.top() < h) {
        p.fillRect(QRect(0, 0, viewport()->width(), h), palette().color(QPalette::Base));
        drawRow(0, 0);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, h - 1, viewport()->width(), h - 1);
    }
}

LineListView* MakeLineList(QWidget* parent, const char* name, QRect at, const QString& hint, QAbstractListModel* model) {
    auto* list = new LineListView(parent);
    list->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) list->setToolTip(hint);
    list->setGeometry(at);
    list->setModel(model);
    return list;
}

// Takes every row of the model, whatever is selected or in sight.
QString LineListText(const LineListView* list) {
    QStringList lines;
    const QAbstractItemModel* m = list->model();
    for (int r = 0; r < m->rowCount(); ++r) lines << m->data(m->index(r, 0)).toString();
    return lines.join(QLatin1Char('\n'));
}

} // namespace quovalis
