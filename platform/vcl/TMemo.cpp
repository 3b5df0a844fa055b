/*
 * Implements the memo's line list over the plain-text edit's text, treating one trailing line
 * break as the end of the last line rather than as an empty line. It also sets the scroll-bar and
 * wrap policies from TScrollStyle.
 */
#include "platform/vcl/TMemo.h"

#include "platform/rtl/Exception.h"
#include "platform/vcl/Guard.h"

#include <QTextCursor>

namespace corvanta {

void MemoLines::Add(const QString& line) {
    const QString text = edit_->toPlainText();
    // After a trailing break, a plain insert starts the new line, whereas appendPlainText would
    // add another break first and leave an empty line.
    if (text.endsWith(QLatin1Char('\n'))) {
        QTextCursor cursor(edit_->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(line);
    } else {
        edit_->appendPlainText(line);
    }
}

void MemoLines::Clear() { edit_->clear(); }

int MemoLines::Count() const { return static_cast<int>(toStringList().size()); }

QString MemoLines::operator[](int index) const {
    const QStringList lines = toStringList();
    if (index < 0 || index >= lines.size()) throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return lines.at(index);
}

QString MemoLines::Text() const {
    QString text;
    for (const QString& line : toStringList()) text += line + QLatin1Char('\n');
    return text;
}

void MemoLines::SetText(const QString& text) { edit_->setPlainText(text); }

QStringList MemoLines::toStringList() const {
    const QString text = edit_->toPlainText();
    if (text.isEmpty()) return {};
    // Example: "a\nb\n" splits into "a", "b" and "", and dropping the last part gives two lines;
    // "a\n\n" gives "a" and one empty line.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n'))) lines.removeLast();
    return lines;
}

}  // namespace corvanta

TMemo::TMemo(QWidget* parent) : corvanta::Control<QPlainTextEdit>(parent), lines_(this) {
    resize(185, 89);
    // Called here so that the scroll-bar and wrap policies match the ssNone default from the
    // start.
    SetScrollBars(ssNone);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { corvanta::callGuarded(OnChange); });
}

void TMemo::SetScrollBars(TScrollStyle style) {
    scrollBars_ = style;
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    const bool vertical = style == ssVertical || style == ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}
