#include "ui/controls.h"

#include "util/dialogs.h"
#include "util/errors.h"
#include "util/numparse.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>

namespace quovalis::ui {

bool FilterNumberKeyPress(QLineEdit* box, const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty()) return false;
    // The box's own shortcuts (select all, copy, paste, undo) go through; AltGr, which comes as
    // Ctrl+Alt on Windows, types characters and is filtered as they are.
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier))
        return false;
    const auto allowed = FilterNumberKey(text.front());
    if (!allowed) return true;
    if (*allowed == text.front()) return false;
    box->insert(QString(*allowed));
    return true;
}

QPoint PlaceWindow(QRect screen, QRect available, QSize size, QSize frame) {
    const auto place = [](int centred, int length, int first, int room) {
        if (length >= room) return first;
        return std::clamp(centred, first, first + room - length);
    };
    const QSize outer = size + frame;
    return {place(screen.x() + (screen.width() - size.width()) / 2, outer.width(), available.x(), available.width()),
            place(screen.y() + (screen.height() - size.height()) / 2, outer.height(), available.y(), available.height())};
}

QScrollArea* PutInScrollArea(QWidget* window) {
    auto* area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("ScrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(false);
    area->viewport()->setAutoFillBackground(false); // the window's own colour shows through
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("Content"));
    const QObjectList children = window->children();
    for (QObject* child : children) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w == area || w->isWindow()) continue;
        const QRect at = w->geometry();
        const bool hidden = w->isHidden();
        w->setParent(content);
        w->setGeometry(at);
        w->setVisible(!hidden);
    }
    area->setWidget(content);
    FitScrollArea(area);
    return area;
}

void FitScrollArea(QScrollArea* area) {
    QWidget* window = area->parentWidget();
    QWidget* content = area->widget();
    area->setGeometry(window->rect());
    QRect extent;
    for (QObject* child : content->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden()) extent |= w->geometry();
    content->resize(std::max(window->width(), extent.right() + 1), std::max(window->height(), extent.bottom() + 1));
    // A window not shown yet lays out its children only when shown; handlers and tests place
    // things before that.
    QResizeEvent resized(area->size(), area->size());
    QCoreApplication::sendEvent(area, &resized);
}

void FitWindowToArea(QWidget* window, QRect s, QScrollArea* area) {
    const QSize frame = (window->frameGeometry().size() - window->size()).expandedTo(QSize(0, 0));
    if (window->width() + frame.width() <= s.width() && window->height() + frame.height() <= s.height()) {
        window->move(s.center() - window->rect().center());
        return;
    }
    window->resize(std::min(window->width(), s.width() - frame.width()),
                   std::min(window->height(), s.height() - frame.height()));
    window->move(PlaceWindow(s, s, window->size(), frame));
    if (area) FitScrollArea(area); // a hidden window hears of its new size only when shown
}

QColor ToQColor(Colour c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
Colour FromQColor(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }

namespace {

template <class W> W* place(W* w, const char* name, QRect at, const QString& hint) {
    w->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) w->setToolTip(hint);
    if (at.width() > 0 && at.height() > 0) {
        w->setGeometry(at);
    } else {
        w->adjustSize();
        w->move(at.topLeft());
    }
    return w;
}

} // namespace

QLabel* MakeLabel(QWidget* parent, const char* name, QRect at, const QString& text, const QString& hint) {
    return place(new QLabel(text, parent), name, at, hint);
}

QLabel* MakeNote(QWidget* parent, const char* name, QRect at, const QString& text) {
    QLabel* note = MakeLabel(parent, name, at, text);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return note;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect at, const QString& text, const QString& hint) {
    return place(new QLineEdit(text, parent), name, at, hint);
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect at, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return place(b, name, at, hint);
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, QRect at, const QString& text, bool checked,
                     const QString& hint) {
    auto* c = new QCheckBox(text, parent);
    c->setChecked(checked);
    return place(c, name, at, hint);
}

QFrame* MakePanel(QWidget* parent, const char* name, QRect at) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->setAutoFillBackground(true);
    return place(f, name, at, {});
}

StatusMemo* MakeMemo(QWidget* parent, const char* name, QRect at, const QString& hint) {
    auto* m = new StatusMemo(parent);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return place(m, name, at, hint);
}

void SetFontColour(QWidget* w, Colour c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, ToQColor(c));
    p.setColor(QPalette::ButtonText, ToQColor(c));
    p.setColor(QPalette::Text, ToQColor(c));
    w->setPalette(p);
}

Colour FontColour(const QWidget* w) { return FromQColor(w->palette().color(QPalette::WindowText)); }

void SetBackground(QWidget* w, Colour c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ToQColor(c));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

Colour Background(const QWidget* w) { return FromQColor(w->palette().color(QPalette::Window)); }

void SetPixelFont(QWidget* w, int pixels, bool bold, bool italic) {
    QFont f = w->font();
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    w->setFont(f);
}

ImageBox::ImageBox(QWidget* parent) : QWidget(parent) {}

void ImageBox::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // The graph after a reading sends narrow columns. Copied in strips of few rows: the painter
    // hands a copy of many rows to other threads, which costs more than the copy of a column.
    constexpr int strip = 64;
    for (const QRect& r : e->region())
        for (int y = r.top(); y <= r.bottom(); y += strip) {
            const QRect part(r.left(), y, r.width(), std::min(strip, r.bottom() + 1 - y));
            p.drawImage(part.topLeft(), bitmap, part);
        }
}

void ImageBox::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }
void ImageBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit clicked(e->position().toPoint());
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit clicked();
    QLabel::mouseReleaseEvent(e);
}

void Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const UserError& e) {
        ShowMessage(e.message());
    } catch (const std::exception& e) {
        ShowMessage(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace quovalis::ui

namespace quovalis {

RadioGroup::RadioGroup(const QString& title, const QStringList& items, int selected, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), this);
        group_->addButton(b, i);
        layout->addWidget(b);
        buttons_ << b;
    }
    SetItemIndex(selected);
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) emit itemIndexChanged(id);
    });
}

int RadioGroup::ItemIndex() const { return group_->checkedId(); }

void RadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < buttons_.size()) buttons_.at(index)->setChecked(true);
}

QString RadioGroup::ItemText(int index) const {
    return index >= 0 && index < buttons_.size() ? buttons_.at(index)->text() : QString();
}

} // namespace quovalis
