/*
 * Rewrites named :name parameters in SQL into libpq's numbered $n placeholders, then builds the
 * matching parameter arrays. ParseSqlParams scans the text once and copies string literals, quoted
 * identifiers, comments, dollar-quoted bodies and :: casts through unchanged, so a colon inside
 * them is never taken as a parameter. BindParams must receive the ParsedSql that ParseSqlParams
 * produced, because it walks uses in order and fills one value per placeholder.
 */
#include "platform/data/PgQuery.h"
#include "platform/data/ServerText.h"

namespace corvanta::data {
namespace {

bool IsIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool IsIdentPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Index after a quoted run that starts at `i` with `quote`; a doubled quote stays inside.
qsizetype SkipQuoted(const QString& sql, qsizetype i, QChar quote, bool backslashEscapes) {
    for (++i; i < sql.size(); ++i) {
        // In an E'' string a backslash escapes the next character, so \' does not end the run.
        if (backslashEscapes && sql[i] == QLatin1Char('\\')) {
            ++i;
        } else if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) ++i;
            else return i + 1;
        }
    }
    // An unterminated run extends to the end of the text.
    return sql.size();
}

}  // namespace

ParsedSql ParseSqlParams(const QString& sql) {
    ParsedSql parsed;
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        qsizetype end = i + 1;
        if (c == QLatin1Char('\'')) {
            // E'...' turns on escapes only when the E is not the tail of a longer identifier, such
            // as a name ending in e.
            const bool escapes = i > 0 && (sql[i - 1] == QLatin1Char('E') || sql[i - 1] == QLatin1Char('e')) &&
                                 (i < 2 || !IsIdentPart(sql[i - 2]));
            end = SkipQuoted(sql, i, c, escapes);
        } else if (c == QLatin1Char('"')) {
            end = SkipQuoted(sql, i, c, false);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            end = sql.indexOf(QLatin1Char('\n'), i);
            if (end < 0) end = n;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            int depth = 0;  // block comments nest
            end = i;
            while (end < n) {
                if (sql[end] == QLatin1Char('/') && end + 1 < n && sql[end + 1] == QLatin1Char('*')) {
                    ++depth;
                    end += 2;
                } else if (sql[end] == QLatin1Char('*') && end + 1 < n && sql[end + 1] == QLatin1Char('/')) {
                    end += 2;
                    if (--depth == 0) break;
                } else {
                    ++end;
                }
            }
        } else if (c == QLatin1Char('$') && (i == 0 || !IsIdentPart(sql[i - 1]))) {
            // Dollar quoting: $tag$ ... $tag$ (the tag does not start with a digit).
            qsizetype j = i + 1;
            // In "$1" a digit follows the '$', so no tag forms, end stays i + 1 and the '$' is
            // copied on its own.
            if (j < n && IsIdentStart(sql[j]))
                while (j < n && IsIdentPart(sql[j]) && sql[j] != QLatin1Char('$')) ++j;
            if (j < n && sql[j] == QLatin1Char('$')) {
                const QString tag = sql.mid(i, j - i + 1);
                const qsizetype close = sql.indexOf(tag, j + 1);
                // The body runs to the next occurrence of the same tag, such as $$ or $body$; if
                // no closing tag exists, the rest of the text is taken.
                end = close < 0 ? n : close + tag.size();
            }
        } else if (c == QLatin1Char(':') && next == QLatin1Char(':')) {
            end = i + 2;  // a cast
        } else if (c == QLatin1Char(':') && IsIdentStart(next)) {
            qsizetype j = i + 1;
            while (j < n && IsIdentPart(sql[j]) && sql[j] != QLatin1Char('$')) ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            qsizetype index = -1;
            // Names match case-insensitively, so :Id and :id share one entry in names.
            for (qsizetype k = 0; k < parsed.names.size(); ++k)
                if (parsed.names[k].compare(name, Qt::CaseInsensitive) == 0) index = k;
            if (index < 0) {
                parsed.names.append(name);
                index = parsed.names.size() - 1;
            }
            parsed.uses.push_back(static_cast<int>(index));
            // Every occurrence gets its own placeholder, even a repeated name: "a = :x or b = :x"
            // becomes "a = $1 or b = $2" with uses [0, 0].
            out += QLatin1Char('$') + QString::number(parsed.uses.size());
            i = j;
            continue;
        }
        out += QStringView(sql).mid(i, end - i);
        i = end;
    }
    parsed.text = out.toStdString();
    return parsed;
}

PgParamValues BindParams(const ParsedSql& parsed, const TParams& params, bool unicode) {
    PgParamValues values;
    for (int use : parsed.uses) {
        const TParam* p = params.Find(parsed.names[use]);
        // A name with no matching parameter is sent as a null with type 0.
        const bool isNull = !p || p->IsNull();
        values.types.push_back(p ? ServerType(p->DataType()) : 0);
        values.nulls.push_back(isNull);
        values.values.push_back(isNull ? QByteArray() : ToServerText(p->RawValue(), p->DataType(), unicode));
    }
    return values;
}

}  // namespace corvanta::data
