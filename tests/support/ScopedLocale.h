#pragma once
// The default locale for one scope; the system's again afterwards.
#include <QLocale>
#include <QString>

namespace testsupport {

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~ScopedLocale() { QLocale::setDefault(QLocale::system()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
};

}  // namespace testsupport
