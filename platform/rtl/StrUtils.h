#pragma once
// Small string helpers of the run-time library.
#include <QByteArray>
#include <QString>
#include <QStringView>

// The text in single quotes, each inner single quote doubled: O'Brien -> 'O''Brien'.
QString QuotedStr(const QString& s);

// The text in UTF-8, in a byte array of exactly its size: QString::toUtf8 reserves three
// bytes a character, which for a large text is twice the memory it needs. The bytes are
// those of toUtf8, a lone surrogate included (it becomes '?').
QByteArray Utf8Exact(QStringView text);
