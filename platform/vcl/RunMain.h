#pragma once
// The program's main block runs here: the Qt application whose event dispatch catches whatever a
// handler lets escape, the default display, exit code 1 for a failure during start-up.
//
//   int main(int argc, char** argv) {
//       return corvanta::RunMain(argc, argv, [] {
//           Application->Initialize();
//           Application->SetMainFormOnTaskBar(true);
//           Application->CreateForm(dmCon);
//           Application->CreateForm(fMain);
//           Application->Run();
//       });
//   }
#include <functional>

namespace corvanta {

// Creates the QApplication, runs the main block and destroys the forms; returns the exit code.
int RunMain(int& argc, char** argv, const std::function<void()>& mainBlock);

// The same on an existing QApplication (tests): an exception escaping the main block is shown by
// the default display and gives 1, else 0. The forms stay until Application->destroyForms().
int runMainBlock(const std::function<void()>& mainBlock);

}  // namespace corvanta
