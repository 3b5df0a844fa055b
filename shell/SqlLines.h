#pragma once
// The SQL headers beside the forms (u_dmConSql.h, u_fTirsaRestIncSql.h, ...) keep each statement
// as an array of lines, readable by the database contract test without Qt; this turns one into
// the line list that a dataset takes.
#include <QString>
#include <QStringList>

#include <span>

namespace corvanta {

inline QStringList sqlLines(std::span<const char* const> lines) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(lines.size()));
    for (const char* line : lines) out.append(QString::fromUtf8(line));
    return out;
}

}  // namespace corvanta
