#pragma once
// The main data module and the shared-procedures form for one test, as their globals; the
// application-data folders point at temporary folders.
#include "receivables/u_fProcUtile.h"
#include "shell/u_dmCon.h"
#include "support/TestFolders.h"

#include <QString>
#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace procutiletest {

class FormTest : public testing::Test {
protected:
    FormTest() {
        dmCon = new TdmCon;
        fProcUtile = new TfProcUtile;
    }
    ~FormTest() override {
        delete fProcUtile;
        fProcUtile = nullptr;
        delete dmCon;
        dmCon = nullptr;
    }

    testsupport::AppDataFolders appData;
};

}  // namespace procutiletest
