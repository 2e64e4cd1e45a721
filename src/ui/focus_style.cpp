/*
 * Wraps the application's style in a proxy that lets the base style draw a button, then adds a
 * dashed frame if it has the focus. The object name marks the proxy as installed, so a second call
 * does not stack another one.
 */
#include "ui/focus_style.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace quovalis::ui {
namespace {

class FocusFrameStyle : public QProxyStyle {
  public:
    FocusFrameStyle() { setObjectName(QStringLiteral("QuovalisFocusFrame")); }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_PushButton || !(option->state & State_HasFocus)) return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(Qt::black, 2, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        // Three pixels inside each edge: a 100 by 30 button gets a 94 by 24 frame.
        painter->drawRect(option->rect.adjusted(3, 3, -3, -3));
        painter->restore();
    }
};

} // namespace

void UseVisibleFocusFrames() {
    if (!qApp || qApp->style()->objectName() == QStringLiteral("QuovalisFocusFrame")) return;
    QApplication::setStyle(new FocusFrameStyle);
}

} // namespace quovalis::ui
