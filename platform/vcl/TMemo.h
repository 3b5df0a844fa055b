#pragma once
// A multi-line text edit with its lines as a string list. OnChange follows every change of the
// text, typed or made by code (Lines()->Add, Clear, SetText).
#include "platform/vcl/Control.h"

#include <QPlainTextEdit>
#include <QStringList>

#include <functional>

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo;

namespace corvanta {

// The lines of a memo. Text() ends every line with a line break; TMemo::Text() is the bare text.
class MemoLines {
public:
    void Add(const QString& line);  // a new last line (a text with line breaks adds several)
    void Clear();
    int Count() const;
    QString operator[](int index) const;
    QString Text() const;
    void SetText(const QString& text);
    QStringList toStringList() const;

private:
    friend class ::TMemo;
    explicit MemoLines(QPlainTextEdit* edit) : edit_(edit) {}
    QPlainTextEdit* edit_;
};

}  // namespace corvanta

class TMemo : public corvanta::Control<QPlainTextEdit> {
public:
    explicit TMemo(QWidget* parent);

    corvanta::MemoLines* Lines() { return &lines_; }
    QString Text() const { return toPlainText(); }
    void SetText(const QString& text) { setPlainText(text); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }
    // Bars always shown on the chosen sides; a horizontal bar also turns word wrap off.
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle style);

    std::function<void()> OnChange;  // guarded

private:
    corvanta::MemoLines lines_;
    TScrollStyle scrollBars_ = ssNone;
};
