#pragma once
// Message digests as hexadecimal text.
#include <QString>

class THashSHA2 {
public:
    // SHA-256 of the text's UTF-8 bytes (no BOM): 64 lower-case hexadecimal digits.
    static QString GetHashString(const QString& text);
};
