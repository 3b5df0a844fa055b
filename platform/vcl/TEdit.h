#pragma once
// A one-line text edit. OnChange follows every change of the text, typed or set by code.
#include "platform/vcl/Control.h"

#include <QLineEdit>

#include <functional>

class TEdit : public corvanta::Control<QLineEdit> {
public:
    explicit TEdit(QWidget* parent);

    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }
    // A non-null character masks every typed character with it ('*'); QChar() shows the text.
    QChar PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(QChar ch);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }

    std::function<void()> OnChange;  // guarded

private:
    QChar passwordChar_;
};
