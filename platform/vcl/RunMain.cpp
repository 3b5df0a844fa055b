#include "platform/vcl/RunMain.h"

#include "platform/vcl/TApplication.h"

#include <QApplication>

namespace {
// Whatever a handler lets escape (one that no guard wraps) is shown here, and dispatch goes on.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            Application->handleCurrentException();
            return false;
        }
    }
};
}  // namespace

namespace corvanta {

int runMainBlock(const std::function<void()>& mainBlock) {
    try {
        mainBlock();
        return 0;
    } catch (...) {
        Application->handleCurrentException();
        return 1;
    }
}

int RunMain(int& argc, char** argv, const std::function<void()>& mainBlock) {
    GuardedApplication app(argc, argv);
    const int code = runMainBlock(mainBlock);
    Application->destroyForms();
    return code;
}

}  // namespace corvanta
