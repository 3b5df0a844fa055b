/*
 * Keeps lines in a QStringList and converts them to and from one text with line breaks, or to
 * comma-separated text with quoting.
 */
#include "platform/rtl/StringList.h"

#include <QRegularExpression>

int TStringList::Add(const QString& line) {
    lines_.append(line);
    return Count() - 1;
}

QString TStringList::Text() const {
    QString text;
    // Every line, including the last, ends with "\n"; an empty list gives empty text.
    for (const QString& line : lines_) text += line + QLatin1Char('\n');
    return text;
}

void TStringList::SetText(const QString& text) {
    // CR LF is tried first so that it counts as one break and not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    lines_ = text.split(breaks);
    // Splitting "a\n" gives "a" and "", so the trailing empty part is dropped; empty text gives no
    // lines.
    if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();  // break after the last line
}

QString TStringList::CommaText() const {
    QString text;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const QString& line = lines_[i];
        bool quote = false;
        for (QChar c : line) {
            // Codes up to 0x20 cover the blank and the control characters. An empty line has no
            // characters, so it is written as nothing between commas.
            if (c.unicode() <= 0x20 || c == QLatin1Char(',') || c == QLatin1Char('"')) {
                quote = true;
                break;
            }
        }
        if (i > 0) text += QLatin1Char(',');
        if (quote) {
            QString inner = line;
            inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            text += QLatin1Char('"') + inner + QLatin1Char('"');
        } else {
            text += line;
        }
    }
    return text;
}
