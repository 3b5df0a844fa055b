/*
 * Keeps every module's work windows and after-login steps in one process-wide registry, and tags
 * each entry with a fresh id that the ModuleRegistration adding it records. end, run by the
 * destructor and before a move-assignment, erases exactly the entries whose ids that registration
 * holds. Lookups scan newest first, so a later registration for a button wins while it lasts.
 */
#include "shell/ModuleRegistry.h"

#include "platform/rtl/Exception.h"

#include <algorithm>
#include <utility>

namespace corvanta {
namespace {

struct WindowEntry {
    int id;
    WorkWindow which;
    std::function<TForm*()> form;
};

struct StepEntry {
    int id;
    std::function<void()> step;
};

struct Registry {
    std::vector<WindowEntry> windows;
    std::vector<StepEntry> steps;
    // Ids start at 1 and only grow, so an ended registration's ids are never handed to a later
    // entry.
    int nextId = 1;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

// The source is left with no ids, so its destructor removes nothing that now belongs here.
ModuleRegistration::ModuleRegistration(ModuleRegistration&& other) noexcept
    : entries_(std::exchange(other.entries_, {})) {}

ModuleRegistration& ModuleRegistration::operator=(ModuleRegistration&& other) noexcept {
    if (this != &other) {
        // This object's own entries end first; otherwise they would stay registered with no owner
        // left to remove them.
        end();
        entries_ = std::exchange(other.entries_, {});
    }
    return *this;
}

ModuleRegistration::~ModuleRegistration() { end(); }

ModuleRegistration& ModuleRegistration::workWindow(WorkWindow which, std::function<TForm*()> form) {
    Registry& r = registry();
    entries_.push_back(r.nextId);
    r.windows.push_back({r.nextId++, which, std::move(form)});
    return *this;
}

ModuleRegistration& ModuleRegistration::afterLogin(std::function<void()> step) {
    Registry& r = registry();
    entries_.push_back(r.nextId);
    r.steps.push_back({r.nextId++, std::move(step)});
    return *this;
}

void ModuleRegistration::end() {
    const auto mine = [this](const auto& entry) {
        return std::find(entries_.begin(), entries_.end(), entry.id) != entries_.end();
    };
    Registry& r = registry();
    std::erase_if(r.windows, mine);
    std::erase_if(r.steps, mine);
    entries_.clear();
}

TForm* workWindow(WorkWindow which) {
    const std::vector<WindowEntry>& windows = registry().windows;
    // Searching from the back picks the newest entry: if A and then B register Import, B's form is
    // returned until B ends.
    const auto latest = std::find_if(windows.rbegin(), windows.rend(),
                                     [which](const WindowEntry& entry) { return entry.which == which; });
    return latest == windows.rend() ? nullptr : latest->form();
}

TForm& registeredWorkWindow(WorkWindow which, const QString& caption) {
    TForm* form = workWindow(which);
    if (!form) throw Exception(QStringLiteral("No window is registered for the menu button \"%1\"").arg(caption));
    return *form;
}

void runAfterLoginSteps() {
    // A copy: a step may end a registration while the steps run.
    const std::vector<StepEntry> steps = registry().steps;
    for (const StepEntry& entry : steps) entry.step();
}

}  // namespace corvanta
