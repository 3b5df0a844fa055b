#pragma once
// The shell's verbs on a file. "open" (any case) opens the file with the desktop's program for its
// type. The result says whether the desktop took the file: false for a file that does not exist,
// a verb it has no program for, or no program to open the file with.
#include <QString>

#include <functional>

bool ShellExecute(const QString& verb, const QString& file);

namespace corvanta {

using ShellExecuteHook = std::function<void(const QString& verb, const QString& file)>;

// Replaces what ShellExecute does for one scope (tests count the calls instead of opening files);
// the hooked call counts as opened.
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
