// The application's default error display with real widgets: any message, however long and
// however shaped, is shown within the screen and scrolls.
#include "VclFixture.h"

#include "platform/rtl/Exception.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>

namespace {

struct Shown {
    QRect frame;
    QString text;
    bool scrolls = false;
};

// Raises `message` through the application's display and reads the box it shows.
Shown showThroughApplication(const QString& message) {
    corvanta::ScopedUiHooks hooks;
    hooks->errorBox = nullptr;
    Shown shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        auto* edit = box->findChild<QPlainTextEdit*>(QStringLiteral("errorText"));
        shown.frame = box->frameGeometry();
        if (edit) {
            shown.text = edit->toPlainText();
            shown.scrolls = edit->verticalScrollBar()->maximum() > 0;
        }
        box->accept();
    });
    try {
        throw Exception(message);
    } catch (const std::exception& e) {
        Application->showException(e);
    }
    return shown;
}

TEST(ErrorBox, AnyMessageIsShownWholeWithinTheScreen) {
    Application->Initialize();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QString manyLines;
    for (int i = 0; i < 5000; ++i) manyLines += QStringLiteral("line %1\n").arg(i);
    const struct {
        const char* name;
        QString message;
        bool scrolls;
    } cases[] = {
        {"short", QStringLiteral("User, Password eronate"), false},
        {"one unbroken word of 2,000 characters", QString(2000, QLatin1Char('x')), false},
        {"5,000 lines", manyLines, true},
        {"20 MB without a line break", QString(20 << 20, QLatin1Char('y')), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Shown shown = showThroughApplication(c.message);
        EXPECT_TRUE(area.contains(shown.frame)) << shown.frame.width() << "x" << shown.frame.height();
        // A line longer than the view lays out at once is shown as several.
        EXPECT_EQ(QString(shown.text).remove(QLatin1Char('\n')),
                  corvanta::errorBoxText(c.message).remove(QLatin1Char('\n')));
        EXPECT_EQ(shown.scrolls, c.scrolls);
    }
}

}  // namespace
