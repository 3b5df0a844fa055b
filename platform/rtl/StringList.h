#pragma once
// An ordered list of text lines.
#include <QString>
#include <QStringList>

class TStringList {
public:
    TStringList() = default;

    int Add(const QString& line);  // returns the new line's index
    int Count() const { return static_cast<int>(lines_.size()); }
    const QString& operator[](int index) const { return lines_.at(index); }
    QString& operator[](int index) { return lines_[index]; }
    void Clear() { lines_.clear(); }
    int IndexOf(const QString& line) const { return static_cast<int>(lines_.indexOf(line)); }

    // Every line followed by a line break ("\n"). SetText splits on CR LF, LF or CR.
    QString Text() const;
    void SetText(const QString& text);

    // The lines in order joined by commas; a line that holds a blank, a comma, a double
    // quote or a control character is enclosed in double quotes, each inner double quote
    // doubled.
    QString CommaText() const;

    const QStringList& Lines() const { return lines_; }

private:
    QStringList lines_;
};
