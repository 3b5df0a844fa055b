/*
 * Opens files with the desktop's program, unless a scoped hook is set. ShellExecute calls the
 * current hook when there is one, and ScopedShellExecuteHook installs a hook and restores the
 * previous one on destruction.
 */
#include "platform/shell/ShellExecute.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
corvanta::ShellExecuteHook& currentHook() {
    // A function-local static, empty until a scope sets it.
    static corvanta::ShellExecuteHook hook;
    return hook;
}
}  // namespace

bool ShellExecute(const QString& verb, const QString& file) {
    if (const auto& hook = currentHook()) {
        hook(verb, file);
        return true;
    }
    if (verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0) return false;
    // The launcher starts detached and cannot report a missing file itself.
    const QFileInfo info(file);
    // The file is checked here because the desktop launcher cannot report that it is missing.
    if (file.isEmpty() || !info.exists()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

namespace corvanta {

// Saving the previous hook lets nested scopes restore the hooks in reverse order.
ScopedShellExecuteHook::ScopedShellExecuteHook(ShellExecuteHook hook) : previous_(std::move(currentHook())) {
    currentHook() = std::move(hook);
}

ScopedShellExecuteHook::~ScopedShellExecuteHook() { currentHook() = std::move(previous_); }

}  // namespace corvanta
