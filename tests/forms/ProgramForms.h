#pragma once
// The program's ten instances, created in the program's order on the program's font, with no
// database behind them (nothing connects until a form is shown or a button pressed). Error
// boxes are recorded.
#include "platform/vcl/Vcl.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace formstest {

class ProgramFormsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The forms that open as windows: the main window, the login dialog, the three work
    // windows and the e-mail texts dialog.
    static std::vector<TForm*> windows();

    std::vector<QString> errors;

private:
    std::unique_ptr<corvanta::ScopedUiHooks> hooks_;
};

}  // namespace formstest
