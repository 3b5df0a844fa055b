// The e-mail texts dialog: what it shows, when "Salveaza" is enabled, and what it stores.
#include "tests/receivables/ReceivablesFixture.h"

#include "receivables/u_fTirsaConfigEmail.h"

#include <QTest>

using recvtest::ReceivablesTest;

namespace {

class ConfigEmailDialog : public ReceivablesTest {
protected:
    void SetUp() override {
        ReceivablesTest::SetUp();
        createConfigEmailDialog();
    }

    struct Texts {
        std::string cc, ro, en;
    };
    // Each column passes through coalesce, so a NULL comes back as the text "<null>" and a test
    // can tell it apart from an empty string. The code expects exactly one row. If there is none,
    // it returns empty Texts so the test goes on after the failed expectation.
    Texts stored() const {
        auto rows = db->exec(
            "select coalesce(email_client_statement_cc, '<null>'), coalesce(email_client_statement_body_ro, '<null>'),"
            " coalesce(email_client_statement_body_en, '<null>') from config_tirsa");
        EXPECT_EQ(rows.size(), 1u);
        if (rows.empty()) return {};
        return {rows[0][0], rows[0][1], rows[0][2]};
    }
    // The arguments are joined into the SQL as written, so callers pass SQL literals: a quoted
    // string, null, or an E'' string. In E'a\\nb' the \n becomes a real newline in the column. The
    // statement has no where clause, so it updates every row of config_tirsa.
    void store(const std::string& cc, const std::string& ro, const std::string& en) const {
        exec("update config_tirsa set email_client_statement_cc = " + cc + ", email_client_statement_body_ro = " + ro +
             ", email_client_statement_body_en = " + en);
    }

    TfTirsaConfigEmail& dialog() { return *fTirsaConfigEmail; }
};

TEST_F(ConfigEmailDialog, ShowsTheStoredTextsWithSaveDisabledUntilTheUserTypes) {
    // The ro column is set to NULL, which the dialog must show as an empty memo.
    store("'cc1@x.test; cc2@x.test'", "null", "E'Dear partner,\\nregards'");
    // The lambda runs while the dialog is modal. showModal returns the modal result the dialog
    // closed with.
    const TModalResult result = showModal(dialog(), [&](TForm&) {
        EXPECT_EQ(dialog().MemoCCemail->Text(), "cc1@x.test; cc2@x.test");
        EXPECT_EQ(dialog().MemoTextEmailRomana->Text(), "");  // NULL column
        EXPECT_EQ(dialog().MemoTextEmailEngleza->Text(), "Dear partner,\nregards");
        EXPECT_FALSE(dialog().Button1->Enabled());
        // The texts are on screen, yet dsConfigTirsa is not left open after loading them.
        EXPECT_FALSE(dialog().dsConfigTirsa->Active());
        QTest::keyClicks(dialog().MemoTextEmailRomana, "B");
        EXPECT_TRUE(dialog().Button1->Enabled());
        dialog().Close();  // the close box: nothing is stored
    });
    // The ro column still reads "<null>" through stored(), so the cancelled dialog wrote nothing.
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(stored().ro, "<null>");
    EXPECT_TRUE(errors.empty());
}

// The first show leaves its edit unsaved. Then the table is changed from outside, and the second
// show must load the new texts with save disabled again, so nothing from the earlier show carries
// over.
TEST_F(ConfigEmailDialog, EveryShowReloadsAndDisablesSaveAgain) {
    showModal(dialog(), [&](TForm&) {
        QTest::keyClicks(dialog().MemoCCemail, "x");
        dialog().Close();
    });
    store("'changed@elsewhere.test'", "'ro'", "'en'");
    showModal(dialog(), [&](TForm&) {
        EXPECT_EQ(dialog().MemoCCemail->Text(), "changed@elsewhere.test");
        EXPECT_EQ(dialog().MemoTextEmailRomana->Text(), "ro");
        EXPECT_FALSE(dialog().Button1->Enabled());
        dialog().Close();
    });
}

TEST_F(ConfigEmailDialog, SaveStoresAllThreeTextsUnchangedAndClosesWithOk) {
    store("'old@x.test'", "'vechi'", "'old'");
    // The text has leading and trailing spaces, a blank line, an en dash and Romanian diacritics.
    // An exact match after the round trip shows the save neither trims nor re-encodes the text.
    const QString ro = QStringLiteral("  Buna ziua,\n\nsituatia atasata – ăîșț  \n");
    const TModalResult result = showModal(dialog(), [&](TForm&) {
        // Clearing the CC memo must store an empty string. The English memo is left untouched but
        // is still written back.
        dialog().MemoCCemail->SetText(QString());
        dialog().MemoTextEmailRomana->SetText(ro);
        dialog().Button1->Click();
    });
    EXPECT_EQ(result, mrOk);
    const Texts texts = stored();
    EXPECT_EQ(texts.cc, "");  // empty, not NULL: stored as shown
    EXPECT_EQ(QString::fromStdString(texts.ro), ro);
    EXPECT_EQ(texts.en, "old");  // written back as shown
    EXPECT_FALSE(dialog().dsConfigTirsa->Active());
    // Saving updates the one existing row in place. It neither adds a row nor touches other
    // columns such as base_url_tirsa.
    EXPECT_EQ(scalar("select count(*) from config_tirsa"), "1");
    EXPECT_EQ(scalar("select base_url_tirsa from config_tirsa"), "http://127.0.0.1:8099/");
}

// With no row in config_tirsa, the dialog opens with three empty memos and the save inserts the
// row.
TEST_F(ConfigEmailDialog, SaveOnAnEmptyTableAddsTheRow) {
    exec("delete from config_tirsa");
    const TModalResult result = showModal(dialog(), [&](TForm&) {
        EXPECT_EQ(dialog().MemoCCemail->Text(), "");
        EXPECT_EQ(dialog().MemoTextEmailRomana->Text(), "");
        EXPECT_EQ(dialog().MemoTextEmailEngleza->Text(), "");
        dialog().MemoCCemail->SetText(QStringLiteral("cc@x.test"));
        dialog().MemoTextEmailRomana->SetText(QStringLiteral("ro"));
        dialog().MemoTextEmailEngleza->SetText(QStringLiteral("en"));
        dialog().Button1->Click();
    });
    EXPECT_EQ(result, mrOk);
    const Texts texts = stored();
    EXPECT_EQ(texts.cc, "cc@x.test");
    EXPECT_EQ(texts.ro, "ro");
    EXPECT_EQ(texts.en, "en");
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConfigEmailDialog, AFailedSaveIsShownStoresNothingAndTheNextShowHasTheStoredTexts) {
    store("'kept@x.test'", "'kept'", "'kept'");
    // A trigger raises an exception on every update of config_tirsa, so the save fails. Its
    // message must reach the errors list.
    exec("create function refuse_update() returns trigger language plpgsql as "
         "$$ begin raise exception 'config_tirsa este blocata'; end $$;"
         "create trigger refuse_update before update on config_tirsa for each row execute function refuse_update()");
    const TModalResult result = showModal(dialog(), [&](TForm&) {
        dialog().MemoCCemail->SetText(QStringLiteral("lost@x.test"));
        dialog().Button1->Click();
    });
    EXPECT_EQ(result, mrOk);  // the button's result was set before its handler ran
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains("config_tirsa este blocata")) << errors[0].text.toStdString();
    // After the failure the old CC is still stored and the dataset is closed. The next show
    // reloads the stored texts, not the typed ones.
    EXPECT_EQ(stored().cc, "kept@x.test");
    EXPECT_FALSE(dialog().dsConfigTirsa->Active());
    showModal(dialog(), [&](TForm&) {
        EXPECT_EQ(dialog().MemoCCemail->Text(), "kept@x.test");
        dialog().Close();
    });
}

TEST_F(ConfigEmailDialog, MemosTakeTheFocusInTabOrder) {
    showModal(dialog(), [&](TForm&) {
        EXPECT_EQ(dialog().MemoCCemail->TabOrder(), 0);
        EXPECT_EQ(dialog().MemoTextEmailRomana->TabOrder(), 1);
        EXPECT_EQ(dialog().MemoTextEmailEngleza->TabOrder(), 2);
        EXPECT_EQ(dialog().Button1->TabOrder(), 3);
        EXPECT_EQ(dialog().Caption(), "fTirsaConfigEmail");
        EXPECT_EQ(dialog().Label2->Caption(), "Setari email \"client statement\"");
        dialog().Close();
    });
}

}  // namespace
