// The program's contract with its two databases, read from the program itself: every query and
// statement that its forms and data modules declare runs on the loaded schema through the
// program's own query component, so each declared field is checked by the program's own type
// rules ("Field '%s' not found", "Type mismatch for field '%s' ...") and each parameter is bound
// by its own parser. The grids' columns are checked against those fields when the forms are made.
#include "tests/forms/ProgramForms.h"

#include "support/TestConnection.h"
#include "support/TestDatabase.h"

#include "platform/data/PgQuery.h"
#include "shell/u_dmCon.h"

#include <QDate>
#include <QVariant>

#include <map>
#include <memory>

namespace {

using testsupport::Template;
using testsupport::TestDatabase;

// Values for the parameters that pick sample rows, by name (without regard to case); a
// parameter not named here stays NULL, which returns no row but the same columns.
const std::map<QString, QVariant>& sampleValues() {
    static const std::map<QString, QVariant> values = {
        {QStringLiteral("pnumefirma"), QStringLiteral("Demo Travel")},
        {QStringLiteral("pemitent"), QStringLiteral("ana")},
        {QStringLiteral("pp"), QStringLiteral("parola1")},
        {QStringLiteral("paplicatiemob"), QStringLiteral("corvanta")},
        {QStringLiteral("id"), 5001},
        {QStringLiteral("agency_id"), 101},
        {QStringLiteral("parent_id"), 100},
        {QStringLiteral("provider_id"), 201},
        {QStringLiteral("partener"), QStringLiteral("Agentia Alfa SRL")},
        {QStringLiteral("ppartener"), QStringLiteral("Agentia Alfa SRL")},
        {QStringLiteral("pdatadoc"), QDate(2025, 3, 14)},
        {QStringLiteral("ptipdoc"), QStringLiteral("FactCI")},
        {QStringLiteral("pnrdoc"), QStringLiteral("TRS-1001")},
        {QStringLiteral("pemailadr"), QStringLiteral("alfa@example.test")},
    };
    return values;
}

void giveSampleValue(TParam& param) {
    const auto found = sampleValues().find(param.Name().toLower());
    if (found != sampleValues().end()) param.SetValue(found->second);
}

// The form's query as declared (name, SQL, parameter types, persistent fields), on its own
// connection but free of any master: a detail query runs whether or not its master has a row.
std::unique_ptr<TPgQuery> declaredCopy(TPgQuery& declared) {
    auto copy = std::make_unique<TPgQuery>();
    copy->Name = declared.Name;
    copy->Connection = declared.Connection;
    copy->SetSQL(declared.SQL());
    for (int i = 0; i < declared.ParamCount(); ++i) {
        const TParam& from = declared.Params(i);
        TParam& to = copy->ParamByName(from.Name());
        to.SetDataType(from.DataType());
        giveSampleValue(to);
    }
    if (!declared.DefaultFields())
        for (int i = 0; i < declared.FieldCount(); ++i) {
            const TField& f = declared.Fields(i);
            copy->AddField(f.FieldName(), f.DataType(), f.Size());
        }
    return copy;
}

class ProgramContract : public formstest::ProgramFormsTest {
protected:
    void SetUp() override {
        ProgramFormsTest::SetUp();
        testsupport::PointAt(*dmCon->conDalmorMob, directory.name());
        testsupport::PointAt(*dmCon->conDalmor, company.name());
    }

    TestDatabase directory{Template::Directory};
    TestDatabase company{Template::Company};
};

TEST_F(ProgramContract, EveryDeclaredQueryOpensWithItsFieldsOnTheSchema) {
    int checked = 0;
    for (TPgConnection* connection : {dmCon->conDalmorMob, dmCon->conDalmor}) {
        for (TPgQuery* declared : connection->DataSets()) {
            // A stored-function call's parameters are the function's input; the import's
            // function tests run them with real replies.
            if (dynamic_cast<TPgStoredProc*>(declared)) continue;
            SCOPED_TRACE(declared->Name.toStdString());
            const std::unique_ptr<TPgQuery> query = declaredCopy(*declared);
            try {
                query->Open();
                ++checked;
            } catch (const EDatabaseError& e) {
                ADD_FAILURE() << e.Message().toStdString();
            }
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProgramContract, EveryDeclaredStatementRunsOnTheSchema) {
    int checked = 0;
    for (TPgConnection* connection : {dmCon->conDalmorMob, dmCon->conDalmor}) {
        for (TPgSQL* statement : connection->Statements()) {
            SCOPED_TRACE(statement->Name.toStdString());
            for (int i = 0; i < statement->ParamCount(); ++i) giveSampleValue(statement->Params(i));
            try {
                statement->Execute();
                EXPECT_EQ(statement->RowsAffected(), 1);
                ++checked;
            } catch (const EDatabaseError& e) {
                ADD_FAILURE() << e.Message().toStdString();
            }
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
