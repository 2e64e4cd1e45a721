// The status memo keeps every line it is given, in order, however it waits to show them.
#include "ui/status_memo.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

QString lines(int from, int to) {
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << QStringLiteral("ligne %1").arg(i);
    return l.join(QLatin1Char('\n'));
}

TEST(StatusMemo, ReadsAsATextBoxWhetherHiddenHeldOrShown) {
    QWidget window;
    StatusMemo memo(&window);
    QPlainTextEdit plain(&window); // what the same calls give in a plain text box
    for (QPlainTextEdit* box : {static_cast<QPlainTextEdit*>(&memo), &plain})
        box->setMaximumBlockCount(5);

    const auto append = [&](int from, int to) {
        for (int i = from; i <= to; ++i) {
            memo.appendPlainText(QStringLiteral("ligne %1").arg(i));
            plain.appendPlainText(QStringLiteral("ligne %1").arg(i));
        }
    };

    // Hidden: the lines wait, the oldest fall out as in the box.
    append(1, 3);
    EXPECT_EQ(memo.document()->blockCount(), 1); // nothing laid out yet
    EXPECT_EQ(memo.toPlainText(), plain.toPlainText());
    append(4, 12);
    EXPECT_EQ(memo.toPlainText(), lines(8, 12));
    EXPECT_EQ(plain.toPlainText(), lines(8, 12));

    // Shown: each line at once; held: together at the release.
    window.show();
    append(13, 13);
    EXPECT_EQ(memo.document()->toPlainText(), lines(9, 13));
    memo.Hold();
    append(14, 15);
    EXPECT_EQ(memo.document()->toPlainText(), lines(9, 13));
    memo.Release();
    EXPECT_EQ(memo.document()->toPlainText(), lines(11, 15));
    EXPECT_EQ(memo.toPlainText(), plain.toPlainText());

    // A cleared or replaced memo forgets the lines that were waiting.
    memo.Hold();
    memo.appendPlainText(QStringLiteral("perdue"));
    memo.clear();
    memo.Release();
    EXPECT_EQ(memo.toPlainText(), QString());
    memo.Hold();
    memo.appendPlainText(QStringLiteral("perdue"));
    memo.setPlainText(QStringLiteral("premi\u00E8re"));
    memo.Release();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("premi\u00E8re"));

    // Lines waiting in a hidden window show when it is shown.
    window.hide();
    memo.appendPlainText(QStringLiteral("cach\u00E9e"));
    window.show();
    EXPECT_EQ(memo.document()->toPlainText(), QStringLiteral("premi\u00E8re\ncach\u00E9e"));
}

} // namespace
