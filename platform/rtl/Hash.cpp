/*
 * Returns the SHA-256 of the text's UTF-8 bytes as lower-case hexadecimal text.
 */
#include "platform/rtl/Hash.h"

#include <QCryptographicHash>

QString THashSHA2::GetHashString(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}
