#include "platform/shell/ShellExecute.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
corvanta::ShellExecuteHook& currentHook() {
    static corvanta::ShellExecuteHook hook;
    return hook;
}
}  // namespace

void ShellExecute(const QString& verb, const QString& file) {
    if (const auto& hook = currentHook()) {
        hook(verb, file);
        return;
    }
    if (verb.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

namespace corvanta {

ScopedShellExecuteHook::ScopedShellExecuteHook(ShellExecuteHook hook) : previous_(std::move(currentHook())) {
    currentHook() = std::move(hook);
}

ScopedShellExecuteHook::~ScopedShellExecuteHook() { currentHook() = std::move(previous_); }

}  // namespace corvanta
