#pragma once
// Every test starts with no forms, records error boxes instead of showing them, and destroys the
// forms it created.
#include "platform/vcl/Vcl.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPair>
#include <QTimer>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

class VclTest : public testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        hooks_->errorBox = [this](const QString& caption, const QString& text) { errors.push_back({caption, text}); };
    }
    void TearDown() override { Application->destroyForms(); }

    // Closes a modal form that a test failed to end, so that a broken test fails instead of hanging.
    static void watchdog(TForm* form) {
        QTimer::singleShot(10000, form, [form] {
            if (form->isVisible()) form->Close();
        });
    }

    std::vector<QPair<QString, QString>> errors;  // caption, text

private:
    corvanta::ScopedUiHooks hooks_;
};
