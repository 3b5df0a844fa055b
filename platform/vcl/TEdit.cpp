/*
 * Wraps a Qt line edit so that every text change runs OnChange through the guard. It masks typed
 * input with a chosen character by installing a proxy style that answers Qt's password-character
 * hint.
 */
#include "platform/vcl/TEdit.h"

#include "platform/vcl/Guard.h"

#include <QApplication>
#include <QProxyStyle>

namespace {
// Qt takes the masking character from the style.
class PasswordCharStyle : public QProxyStyle {
public:
    PasswordCharStyle(const QString& baseStyle, QChar ch) : QProxyStyle(baseStyle), ch_(ch) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter) return ch_.unicode();
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

private:
    QChar ch_;
};
}  // namespace

TEdit::TEdit(QWidget* parent) : corvanta::Control<QLineEdit>(parent) {
    resize(121, 23);
    connect(this, &QLineEdit::textChanged, this, [this] { corvanta::callGuarded(OnChange); });
}

void TEdit::SetPasswordChar(QChar ch) {
    passwordChar_ = ch;
    if (ch.isNull()) {
        setEchoMode(QLineEdit::Normal);
        return;
    }
    // Each non-null character gets a new proxy style parented to the edit, so the style is
    // destroyed with the edit; a null character only switches back to normal echo.
    auto* style = new PasswordCharStyle(QApplication::style()->name(), ch);
    style->setParent(this);
    setStyle(style);
    setEchoMode(QLineEdit::Password);
}
