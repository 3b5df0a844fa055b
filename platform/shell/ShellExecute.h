#pragma once
// The shell's verbs on a file. "open" (any case) opens the file with the desktop's program for its
// type; a verb the desktop has no program for does nothing. The outcome is not reported.
#include <QString>

#include <functional>

void ShellExecute(const QString& verb, const QString& file);

namespace corvanta {

using ShellExecuteHook = std::function<void(const QString& verb, const QString& file)>;

// Replaces what ShellExecute does for one scope (tests count the calls instead of opening files).
class ScopedShellExecuteHook {
public:
    explicit ScopedShellExecuteHook(ShellExecuteHook hook);
    ~ScopedShellExecuteHook();
    ScopedShellExecuteHook(const ScopedShellExecuteHook&) = delete;
    ScopedShellExecuteHook& operator=(const ScopedShellExecuteHook&) = delete;

private:
    ShellExecuteHook previous_;
};

}  // namespace corvanta
