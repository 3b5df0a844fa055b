/*
 * Sets or removes an environment variable for one scope and restores it on destruction, with
 * hadOld_ telling an empty value from an unset one. AppDataFolders declares its temporary folders
 * first, so they exist before XDG_CONFIG_HOME and XDG_DATA_HOME are pointed at them.
 */
#include "support/TestFolders.h"

namespace testsupport {

ScopedEnv::ScopedEnv(const char* name, const std::optional<QString>& value)
    : name_(name), old_(qgetenv(name)), hadOld_(qEnvironmentVariableIsSet(name)) {
    if (value)
        qputenv(name, value->toUtf8());
    else
        qunsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (hadOld_)
        qputenv(name_.constData(), old_);
    else
        qunsetenv(name_.constData());
}

AppDataFolders::AppDataFolders()
    : configHome_("XDG_CONFIG_HOME", roaming_.path()), dataHome_("XDG_DATA_HOME", common_.path()) {}

}  // namespace testsupport
