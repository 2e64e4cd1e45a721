#include "ui/line_models.h"

#include <QStyledItemDelegate>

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

QListView* MakeLineList(QWidget* parent, const char* name, QRect at, const QString& hint, QAbstractListModel* model) {
    auto* list = new QListView(parent);
    list->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) list->setToolTip(hint);
    list->setGeometry(at);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setUniformItemSizes(true); // 31 800 rows are laid out without measuring each
    list->setModel(model);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, list, [list] { list->scrollToBottom(); });
    return list;
}

QString LineListText(const QListView* list) {
    QStringList lines;
    const QAbstractItemModel* m = list->model();
    for (int r = 0; r < m->rowCount(); ++r) lines << m->data(m->index(r, 0)).toString();
    return lines.join(QLatin1Char('\n'));
}

} // namespace quovalis
