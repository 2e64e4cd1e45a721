#include "ui/line_models.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace quovalis {
namespace {

class FixedRowHeight : public QStyledItemDelegate {
  public:
    FixedRowHeight(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

  private:
    int height_;
};

} // namespace

void SetRowHeight(QAbstractItemView* view, int height) { view->setItemDelegate(new FixedRowHeight(height, view)); }

MeasurementLinesModel::MeasurementLinesModel(const QStringList& lines, QObject* parent)
    : QAbstractListModel(parent), lines_(lines), shown_(static_cast<int>(lines.size())) {}

int MeasurementLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

QVariant MeasurementLinesModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= lines_.size()) return {};
    return lines_.at(index.row());
}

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
    if (live <= shown_) return;
    const int first = rowCount();
    beginInsertRows({}, first, first + live - shown_ - 1);
    shown_ = live;
    endInsertRows();
}

void LineHistoryModel::KeepCurrentLines() {
    Sync();
    if (shown_ > 0) kept_ << (from_ == 0 ? lines_ : lines_.mid(from_, shown_));
    from_ = 0;
    shown_ = 0;
}

LineListView::LineListView(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void LineListView::setModel(QAbstractItemModel* model) {
    model_ = model;
    connect(model, &QAbstractItemModel::rowsInserted, this, &LineListView::rowsChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &LineListView::rowsChanged);
    rowsChanged();
}

int LineListView::rowHeight() const { return std::max(1, fontMetrics().height()); }

void LineListView::rowsChanged() {
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    const int rows = model_ ? model_->rowCount() : 0;
    const int inSight = std::max(1, viewport()->height() / rowHeight());
    bar->setRange(0, std::max(0, rows - inSight));
    bar->setPageStep(inSight);
    if (atEnd) bar->setValue(bar->maximum()); // follows the last line unless the user scrolled up
    viewport()->update();
}

void LineListView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    rowsChanged();
}

void LineListView::paintEvent(QPaintEvent*) {
    if (!model_) return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Text));
    const int h = rowHeight();
    const int first = verticalScrollBar()->value();
    const int last = std::min(model_->rowCount(), first + viewport()->height() / h + 1);
    for (int r = first; r < last; ++r)
        p.drawText(QRect(2, (r - first) * h, viewport()->width() - 2, h), Qt::AlignLeft | Qt::AlignVCenter,
                   model_->data(model_->index(r, 0)).toString());
}

LineListView* MakeLineList(QWidget* parent, const char* name, QRect at, const QString& hint, QAbstractListModel* model) {
    auto* list = new LineListView(parent);
    list->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) list->setToolTip(hint);
    list->setGeometry(at);
    list->setModel(model);
    return list;
}

QString LineListText(const LineListView* list) {
    QStringList lines;
    const QAbstractItemModel* m = list->model();
    for (int r = 0; r < m->rowCount(); ++r) lines << m->data(m->index(r, 0)).toString();
    return lines.join(QLatin1Char('\n'));
}

} // namespace quovalis
