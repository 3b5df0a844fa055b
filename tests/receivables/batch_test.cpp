// The statement e-mail batch: what each selected partner receives through a real SMTP server,
// the journal, the last-notice stamps, the list read again, and where a batch stops.
#include "tests/receivables/ReceivablesFixture.h"
#include "tests/receivables/XlsxReader.h"

#include "platform/rtl/DateTime.h"
#include "platform/shell/ShellExecute.h"
#include "receivables/u_fProcUtile.h"
#include "receivables/u_fTirsaConfigEmail.h"
#include "receivables/u_fTirsaRestInc.h"
#include "receivables/u_fTirsaRestIncNames.h"
#include "shell/u_dmCon.h"
#include "standins/ReportStandIn.h"
#include "tests/mail/SmtpTestServer.h"
#include "tests/wait/QueuedInput.h"
#include "tests/wait/StalledPeers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonValue>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using recvtest::ReceivablesTest;

namespace {

// Partners referred to by name in SQL and compared as names in the grid, journal and workbook;
// each test gives them the documents it needs.
const QString kAlfa = QStringLiteral("Agentia Alfa SRL");
const QString kMoldova = QStringLiteral("Moldova Tur SRL");
const QString kBeta = QStringLiteral("Beta Voiaj SRL");
const QString kGamma = QStringLiteral("Gamma Travel SRL");
const QString kObrien = QStringLiteral("O'Brien Travel Ltd");
const QString kDelta = QStringLiteral("Delta Fara Email SRL");  // no e-mail address
const QString kUnknown = QStringLiteral("Client Neinregistrat SRL");  // no partener row
// Configured both on the test server and in the user's outgoing settings, so authentication
// succeeds; the password must never show up in a journal reason.
const QString kSmtpUser = QStringLiteral("ana@demo-travel.test");
const QString kSmtpPassword = QStringLiteral("smtp-ana");
// Stored as the statement bodies; comparing a received body with these tells which language the
// batch chose.
const QString kBodyRo = QStringLiteral("Buna ziua,\nsituatia atasata.");
const QString kBodyEn = QStringLiteral("Dear partner,\nplease find attached.");

// One row of the in-memory e-mail journal; msgErr stays a QVariant so a null reason (sent) differs
// from an empty one.
struct JournalRow {
    QString partner;
    bool sent;
    QVariant msgErr;  // null when sent
    bool operator==(const JournalRow&) const = default;
};
// Lets gtest print journal rows readably when a comparison fails, with a null reason shown as
// null.
void PrintTo(const JournalRow& r, std::ostream* out) {
    *out << "{" << r.partner.toStdString() << ", " << r.sent << ", "
         << (r.msgErr.isNull() ? std::string("null") : r.msgErr.toString().toStdString()) << "}";
}

class StatementBatch : public ReceivablesTest {
protected:
    void SetUp() override {
        ReceivablesTest::SetUp();
        createReceivablesForms();
        exec("update config_tirsa set email_client_statement_body_ro = " + sqlText(kBodyRo) +
             ", email_client_statement_body_en = " + sqlText(kBodyEn));
        // Every later owes or addDoc call then defines the whole list the search returns.
        clearDocuments();
    }

    // The SMTP peer, and the user's outgoing settings pointing at it.
    void startSmtp(mailtest::ServerMode mode = mailtest::ServerMode::Plain, const QStringList& refused = {}) {
        // Addresses in `refused` are turned away by the server, which the batch must journal as
        // not sent.
        mailtest::ServerOptions options;
        options.user = kSmtpUser;
        options.password = kSmtpPassword;
        options.refused = refused;
        smtp = std::make_unique<mailtest::SmtpTestServer>(mode, certificate, options);
        // The server picks its port when constructed, so the user's settings are pointed at it
        // only afterwards.
        exec("update emitent set em_outgoing_email_server = '127.0.0.1', em_outgoing_email_port = " +
             std::to_string(smtp->port()) + ", em_outgoing_email_user = " + sqlText(kSmtpUser) +
             ", em_outgoing_email_psw = " + sqlText(kSmtpPassword) + " where emitent = 'ana'");
    }

    // One overdue document per partner; a larger amount puts the partner higher in the list.
    void owes(const QString& partner, int amount) {
        // Numbers documents N1, N2, ... in call order so a workbook can be checked for its
        // partner's invoice; owes(kAlfa, 900) as the first call adds N1 for "900.00", due ten days
        // ago.
        addDoc({.partner = partner.toStdString(), .nr = "N" + std::to_string(++docs_), .due = -10,
                .val = std::to_string(amount) + ".00"});
    }

    void select(const QStringList& partners) {
        // Names are turned into the partners list's current record indexes at the time of the
        // call.
        std::vector<int> records;
        for (const QString& p : partners) records.push_back(recordOf(p));
        form().cxGrid2DBTableView1->Controller()->SelectRecords(records, false);
    }

    std::vector<JournalRow> journal() const {
        TFDMemTable* j = form().dsMTJurnalEmail;
        std::vector<JournalRow> rows;
        // Reads every journal row through field indexes, so the memory table's cursor is not what
        // is compared.
        for (int r = 0; r < j->RecordCount(); ++r)
            rows.push_back({j->RowValue(r, form().dsMTJurnalEmailpartener->Index()).toString(),
                            j->RowValue(r, form().dsMTJurnalEmailmail_trimis->Index()).toBool(),
                            j->RowValue(r, form().dsMTJurnalEmailmsg_err->Index())});
        return rows;
    }

    std::string lastEmail(const QString& partner) const {
        // The stamp as days from today: "0" stamped today, "-40" forty days ago, "null" never
        // stamped.
        return scalar("select coalesce((data_email_instiintare_plata - current_date)::text, 'null') from partener"
                      " where partener = " + sqlText(partner));
    }

    // The attachment written to a file and read back as a workbook.
    recvtest::Sheet attachedSheet(const mailtest::ReceivedMessage& m) {
        // Exactly one attachment is expected; with none an empty sheet is returned so later checks
        // fail instead of indexing nothing.
        EXPECT_EQ(m.attachments.size(), 1);
        if (m.attachments.isEmpty()) return {};
        // Numbered names keep several attachments of one test from overwriting each other.
        const QString path = scratch.filePath(QStringLiteral("attachment-%1.xlsx").arg(++attachments_));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(m.attachments[0].data);
        f.close();
        return recvtest::readSheet(path);
    }

    QString dateText() const { return DateToStr(Date()); }
    // The attachment and workbook names carry the date with '-' where the date text has '/'.
    QString safeDateText() const { return dateText().replace('/', '-'); }

    mailtest::TestCertificate certificate;
    std::unique_ptr<mailtest::SmtpTestServer> smtp;
    QTemporaryDir scratch;

private:
    int docs_ = 0;
    int attachments_ = 0;
};

// Gamma owes but is left out of the selection, and Moldova's address is refused by the server.
TEST_F(StatementBatch, ThreePartnersWithTheSecondRefusedJournalSentNotSentSentAndStampOnlyTheSent) {
    startSmtp(mailtest::ServerMode::Plain, {"office@moldovatur.example.test"});
    owes(kAlfa, 900);
    owes(kMoldova, 800);
    owes(kBeta, 700);
    owes(kGamma, 600);  // not selected
    showAndSearch();
    const QString memoCc = form().MemoCC->Text();
    ASSERT_EQ(memoCc, "contabilitate@demo-travel.test, director@demo-travel.test");
    // Picked in reverse of the list order, to show the batch follows the list.
    select({kBeta, kMoldova, kAlfa});  // picked bottom-up

    int refreshes = 0;
    // Counts re-reads of the partners list while the batch runs; the subscription is dropped right
    // after the click so later reads are not counted.
    auto subscription = form().dsPartRestInc->Subscribe([&](const TDataSetEvent& e) {
        if (e.kind == TDataSetEvent::Refreshed) ++refreshes;
    });
    std::vector<bool> enabledDuringBatch;
    // A zero timer only fires once the event loop runs again, which during the click is the
    // batch's first wait on the server, so it records the buttons' state mid-batch.
    QTimer::singleShot(0, [&] {  // runs at the batch's first pause (its first wait on a server)
        for (TButton* b : {form().ButtonTrimiteEmailExcel, form().ButtonTrimiteEmailPdf, form().ButtonCauta,
                           form().Button1, form().Button7, form().Button2})
            enabledDuringBatch.push_back(b->Enabled());
    });
    form().ButtonTrimiteEmailExcel->Click();
    subscription.reset();
    // errors[0] is only read when the assertion fails, that is when the list is not empty.
    ASSERT_TRUE(errors.empty()) << errors[0].text.toStdString();

    // Top-down, whatever the order of picking; the refusal is journaled and the batch goes on.
    const std::vector<JournalRow> rows = journal();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (JournalRow{kAlfa, true, {}}));
    EXPECT_EQ(rows[1].partner, kMoldova);
    EXPECT_FALSE(rows[1].sent);
    const QString reason = rows[1].msgErr.toString();
    // "Conectat" first: the connection was made and only the recipient was refused.
    EXPECT_TRUE(reason.startsWith("Conectat,\"ERROR: ")) << reason.toStdString();
    EXPECT_TRUE(reason.endsWith(",\"ERROR: DESTINATION office@moldovatur.example.test\"")) << reason.toStdString();
    EXPECT_EQ(rows[2], (JournalRow{kBeta, true, {}}));
    // The journal grid shows one row per selected partner.
    EXPECT_EQ(form().cxGrid3DBTableView1->DataController()->RowCount(), 3);

    EXPECT_EQ(lastEmail(kAlfa), "0");
    // Moldova keeps the stamp it already had, since its mail was not sent.
    EXPECT_EQ(lastEmail(kMoldova), "-40");  // as it was
    EXPECT_EQ(lastEmail(kBeta), "0");
    EXPECT_EQ(lastEmail(kGamma), "null");
    EXPECT_EQ(refreshes, 2);
    // The list read again shows the new dates.
    EXPECT_EQ(form().dsPartRestInc->RowText(recordOf(kBeta), form().dsPartRestIncdata_email_instiintare_plata->Index()),
              dateText());

    const auto messages = smtp->messages();
    // Two messages: Moldova's refused mail never arrived.
    ASSERT_EQ(messages.size(), 2u);
    const mailtest::ReceivedMessage& alfa = messages[0];
    EXPECT_EQ(alfa.mailFrom, kSmtpUser);
    EXPECT_EQ(alfa.header("To"), "alfa@example.test");
    EXPECT_EQ(alfa.header("Cc"), memoCc);
    // The copy addresses from the memo are also envelope recipients, not only a header.
    EXPECT_EQ(alfa.rcptTos, (QStringList{"alfa@example.test", "contabilitate@demo-travel.test",
                                         "director@demo-travel.test"}));
    EXPECT_EQ(alfa.header("Subject"), "Statement Quenta - " + dateText() + " - " + kAlfa);  // date text as it is
    EXPECT_EQ(alfa.body.trimmed(), kBodyRo);
    ASSERT_EQ(alfa.attachments.size(), 1);
    EXPECT_EQ(alfa.attachments[0].filename, "StatementQuenta_" + safeDateText() + ".xlsx");
    // Each workbook holds the invoices of its own partner.
    EXPECT_EQ(attachedSheet(alfa).cellsWith("N1"), 1);
    const recvtest::Sheet beta = attachedSheet(messages[1]);
    EXPECT_EQ(beta.cellsWith("N3"), 1);
    EXPECT_EQ(beta.cellsWith("N1"), 0);
    EXPECT_EQ(messages[1].header("To"), "beta@example.test");
    EXPECT_EQ(messages[1].body.trimmed(), kBodyRo);  // no country: Romanian

    // The batch left the workbook of the last partner in the common folder.
    EXPECT_TRUE(QFile::exists(QDir(appData->common()).filePath("StatementQuenta_" + safeDateText() + ".xlsx")));
    // Five buttons are disabled during the batch; Button2 is the one left enabled.
    EXPECT_EQ(enabledDuringBatch, (std::vector<bool>{false, false, false, false, false, true}));
    for (TButton* b : {form().ButtonTrimiteEmailExcel, form().ButtonTrimiteEmailPdf, form().ButtonCauta,
                       form().Button1, form().Button7})
        EXPECT_TRUE(b->Enabled());
    // Afterwards the configuration dataset is closed again while the user's emitent data stays
    // open.
    EXPECT_FALSE(fTirsaConfigEmail->dsConfigTirsa->Active());
    EXPECT_TRUE(dmCon->dsEmitent->Active());
}

// The trigger fires on the first update of Alfa's partener row, that is Alfa's notice stamp, and
// adds a 5000 document that puts Gamma first in the list.
TEST_F(StatementBatch, KeepsToThePartnersPickedEvenWhenAPostingReordersTheList) {
    startSmtp();
    owes(kAlfa, 900);
    owes(kMoldova, 800);
    owes(kBeta, 700);
    // Another user's posting right after the first stamp puts Gamma at the top of the list:
    // the selected positions now hold other partners.
    exec("create function posting() returns trigger language plpgsql as $$ begin "
         "if new.partener = 'Agentia Alfa SRL' then insert into doc_com (tip_doc, nr_doc, data_doc, partener, "
         "data_scadenta, val_mon) values ('FactCI', 'LATE', current_date - 50, 'Gamma Travel SRL', current_date - 20, "
         "5000); end if; return new; end $$;"
         "create trigger posting after update on partener for each row execute function posting()");
    // The search runs before any stamp, so the list still has Alfa first when the partners are
    // picked.
    showAndSearch();
    select({kAlfa, kBeta});
    form().ButtonTrimiteEmailExcel->Click();
    ASSERT_TRUE(errors.empty()) << errors[0].text.toStdString();

    // Alfa and Beta are still mailed and Gamma and Moldova untouched: the batch keeps the picked
    // partners, not the picked positions.
    EXPECT_EQ(journal(), (std::vector<JournalRow>{{kAlfa, true, {}}, {kBeta, true, {}}}));
    const auto messages = smtp->messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].header("To"), "beta@example.test");
    EXPECT_EQ(attachedSheet(messages[1]).cellsWith("N3"), 1);
    EXPECT_EQ(lastEmail(kGamma), "null");
    EXPECT_EQ(lastEmail(kMoldova), "-40");
}

TEST_F(StatementBatch, BodyLanguageFollowsTheExactCountry) {
    startSmtp();
    const struct {
        QString partner;
        const char* country;  // nullptr: NULL
        QString email;
        bool romanian;
    } cases[] = {
        {kAlfa, "RO", "alfa@example.test", true},
        {kMoldova, "MD", "office@moldovatur.example.test", true},
        {kBeta, nullptr, "beta@example.test", true},
        {kGamma, "ro", "gamma@example.test", false},
        {QStringLiteral("Reisebuero Berlin GmbH"), "RO ", "info@reisebuero.example.test", false},
        {kObrien, "", "obrien@example.test", false},
        {kDelta, "DE", "delta@example.test", false},
    };
    // Falling amounts (990, 980, ...) keep the list in the order of the cases, so messages[i]
    // belongs to cases[i].
    int amount = 1000;
    for (const auto& c : cases) {
        // nullptr writes SQL null while "" writes an empty string, and the two are expected to
        // differ.
        exec("update partener set tara = " + (c.country ? "'" + std::string(c.country) + "'" : std::string("null")) +
             ", email_adr = " + sqlText(c.email) + " where partener = " + sqlText(c.partner));
        owes(c.partner, amount -= 10);
    }
    showAndSearch();
    QStringList all;
    for (const auto& c : cases) all << c.partner;
    select(all);
    form().ButtonTrimiteEmailExcel->Click();

    const auto messages = smtp->messages();
    ASSERT_EQ(messages.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].partner.toStdString());
        EXPECT_EQ(messages[i].header("To"), cases[i].email);
        EXPECT_EQ(messages[i].body.trimmed(), cases[i].romanian ? kBodyRo : kBodyEn);
    }
}

// A null country and an empty one are passed apart, since only the null one counts as Romanian.
TEST(StatementLanguage, RomanianOnlyForExactlyRoMdOrNoCountry) {
    using corvanta::receivables::statementInRomanian;
    const struct {
        bool isNull;
        const char* country;
        bool romanian;
    } cases[] = {
        {false, "RO", true}, {false, "MD", true},
        {true, "", true},  // NULL, also for a partner without a row in partener
        {false, "ro", false}, {false, "RO ", false}, {false, "", false}, {false, "DE", false}, {false, "md", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statementInRomanian(c.isNull, QString::fromLatin1(c.country)), c.romanian)
            << (c.isNull ? "NULL" : c.country);
}

// A partner with documents but no partener row is still listed, with null country and address.
TEST_F(StatementBatch, ThePartnerWithoutARowInPartenerGetsNoCountry) {
    owes(kUnknown, 100);
    showAndSearch();
    EXPECT_TRUE(form().dsPartRestInctara->IsNull());
    EXPECT_TRUE(form().dsPartRestIncemail_adr->IsNull());
}

TEST_F(StatementBatch, SenderIsTheOutgoingUserWhenSetElseTheUsersAddress) {
    const struct {
        const char* name;
        mailtest::ServerMode mode;
        bool outgoingUser;
        QString from;
    } cases[] = {
        {"outgoing user set", mailtest::ServerMode::Plain, true, kSmtpUser},
        {"outgoing user null", mailtest::ServerMode::NoAuth, false, QStringLiteral("ana-adresa@demo-travel.test")},
    };
    owes(kAlfa, 100);
    // Both cases mail the same Alfa document; each startSmtp replaces the previous server with a
    // new one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startSmtp(c.mode);
        // The second case clears the outgoing user and password, so the sender falls back to the
        // user's own address and a server without authentication is used.
        exec("update emitent set em_email_adr = 'ana-adresa@demo-travel.test'" +
             std::string(c.outgoingUser ? "" : ", em_outgoing_email_user = null, em_outgoing_email_psw = null") +
             " where emitent = 'ana'");
        showAndSearch();
        select({kAlfa});
        form().ButtonTrimiteEmailExcel->Click();
        const auto messages = smtp->messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].mailFrom, c.from);
        EXPECT_EQ(messages[0].header("From"), c.from);
    }
}

TEST_F(StatementBatch, BothButtonsAskForASearchFirstAndDoNothingElse) {
    startSmtp();
    // First pass presses without any search; second pass searches a list with no documents, both
    // must only ask for "Cauta".
    for (int withDocuments : {0, 1})
        for (TButton* send : {form().ButtonTrimiteEmailExcel, form().ButtonTrimiteEmailPdf}) {
            SCOPED_TRACE(send->Caption().toStdString() + (withDocuments ? ", empty list" : ", no search"));
            errors.clear();
            if (withDocuments) showAndSearch();  // no documents: an empty list
            send->Click();
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].text, "Apasati butonul \"Cauta\"");
            EXPECT_EQ(errors[0].caption, "Corvanta");
            // Neither the journal nor the user's emitent data is opened by a refused press.
            EXPECT_FALSE(form().dsMTJurnalEmail->Active());
            EXPECT_FALSE(dmCon->dsEmitent->Active());
            EXPECT_TRUE(send->Enabled());
        }
    EXPECT_TRUE(smtp->messages().empty());
}

TEST_F(StatementBatch, NoSelectedPartnerEmptiesTheJournalAndSendsNothing) {
    startSmtp();
    owes(kAlfa, 100);
    showAndSearch();
    // A journal row left by an earlier batch, to show a new press empties the journal.
    form().dsMTJurnalEmail->Open();
    form().dsMTJurnalEmail->Append();
    form().dsMTJurnalEmailpartener->SetAsString(QStringLiteral("from an earlier batch"));
    form().dsMTJurnalEmail->Post();
    // With no partner selected the press must send nothing yet still empty the journal.
    form().cxGrid2DBTableView1->Controller()->ClearSelection();
    form().ButtonTrimiteEmailExcel->Click();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(form().dsMTJurnalEmail->Active());
    EXPECT_TRUE(journal().empty());
    EXPECT_TRUE(dmCon->dsEmitent->Active());
    EXPECT_TRUE(smtp->messages().empty());
}

// The e-mailed statement adds an invoice with two bookings once in each of its groups.
TEST_F(StatementBatch, TheStatementSumsCountAnInvoiceWithTwoBookingsOnce) {
    startSmtp();
    // Imported with two hotel bookings, T1 appears on two rows in the workbook but is counted
    // once: 2500.00 + 1190.50 = 3690.50 at each group level, not 6190.50.
    const Doc twoBookings{.partner = kAlfa.toStdString(), .nr = "T1", .due = -10, .val = "2500.00"};
    addDoc(twoBookings);
    addImportedInvoice(twoBookings, 9101, {"Hotel Perla", "Hotel Riviera"});
    addDoc({.partner = kAlfa.toStdString(), .nr = "T2", .due = -10, .val = "1190.50"});
    showAndSearch();
    select({kAlfa});
    form().ButtonTrimiteEmailExcel->Click();
    ASSERT_TRUE(errors.empty()) << errors[0].text.toStdString();
    const auto messages = smtp->messages();
    ASSERT_EQ(messages.size(), 1u);
    // Column 1 holds the invoice number and column 2 the amount; the three footers close the
    // currency, due date and partner groups.
    EXPECT_EQ(attachedSheet(messages[0]).outline(1, 2),
              (std::vector<QString>{"[Partner : " + kAlfa + "]", "[DueDate : " + DateToStr(Date() - 10) + "]",
                                    "[Currency : EUR]", "T1", "T1", "T2", "=3690.50", "=3690.50", "=3690.50"}));
}

// Whatever the clerk did to the invoices grid (a filter that hides some or all of a partner's
// invoices, collapsed groups, another grouping, a narrowed column), each partner gets the whole
// statement, and the grid is as the clerk left it afterwards. A partner owing in EUR and USD
// gets one sum per currency at every level that holds both, never their total.
TEST_F(StatementBatch, TheStatementIsWholeWhateverTheInvoicesGridShowsAndTheViewStaysTheClerks) {
    startSmtp();
    addDoc({.partner = kAlfa.toStdString(), .nr = "A1", .due = -10, .moneda = "EUR", .val = "100.00"});
    addDoc({.partner = kAlfa.toStdString(), .nr = "A2", .due = -10, .moneda = "USD", .val = "410.00"});
    addDoc({.partner = kAlfa.toStdString(), .nr = "A3", .due = -40, .moneda = "EUR", .val = "990.00"});
    addDoc({.partner = kBeta.toStdString(), .nr = "B1", .due = -5, .val = "50.00"});
    showAndSearch();
    select({kAlfa, kBeta});

    TcxGridDBTableView* grid = form().cxGrid1DBTableView1;
    // Only A1 passes the filter, hiding A2, A3 and all of Beta's documents.
    grid->SetFilterText(form().cxGrid1DBTableView1nr_doc, QStringLiteral("A1"));  // all of Beta's hidden
    // The clerk's view is also changed by removing the currency grouping, narrowing a column and
    // collapsing the groups.
    form().cxGrid1DBTableView1moneda->SetGroupIndex(-1);
    form().cxGrid1DBTableView1nr_doc->setWidthByUser(25);
    grid->DataController()->Groups()->FullCollapse();
    // The rows the clerk sees, to compare after the batch.
    const int rowsShown = grid->DataController()->RowCount();

    form().ButtonTrimiteEmailExcel->Click();
    ASSERT_TRUE(errors.empty()) << errors[0].text.toStdString();
    EXPECT_EQ(journal(), (std::vector<JournalRow>{{kAlfa, true, {}}, {kBeta, true, {}}}));
    const auto messages = smtp->messages();
    ASSERT_EQ(messages.size(), 2u);
    const recvtest::Sheet alfa = attachedSheet(messages[0]);
    // The -40 day group comes first with A3; the -10 day group sums EUR and USD apart; the partner
    // footer gives 100 + 990 = 1090.00 EUR and 410.00 USD separately.
    EXPECT_EQ(alfa.outline(1, 2),
              (std::vector<QString>{"[Partner : " + kAlfa + "]",
                                    "[DueDate : " + DateToStr(Date() - 40) + "]", "[Currency : EUR]", "A3", "=990.00",
                                    "=990.00",
                                    "[DueDate : " + DateToStr(Date() - 10) + "]", "[Currency : EUR]", "A1", "=100.00",
                                    "[Currency : USD]", "A2", "=410.00", "=100.00 EUR", "=410.00 USD",
                                    "=1090.00 EUR", "=410.00 USD"}));
    // 510 is 100 EUR + 410 USD and 1500 all three amounts; neither may appear anywhere in the
    // workbook.
    for (const auto& row : alfa.raw)
        for (const QJsonValue& v : row)
            for (double mixed : {510.0, 1500.0}) EXPECT_NE(v.toDouble(), mixed);  // no cross-currency total
    // The header row names the invoice number column.
    EXPECT_EQ(alfa.rows[0].value(1), "InvoiceNo");
    EXPECT_EQ(attachedSheet(messages[1]).outline(1, 2),
              (std::vector<QString>{"[Partner : " + kBeta + "]", "[DueDate : " + DateToStr(Date() - 5) + "]",
                                    "[Currency : EUR]", "B1", "=50.00", "=50.00", "=50.00"}));

    // The clerk's view: the same filter, grouping, width and collapsed groups.
    EXPECT_EQ(grid->FilterText(form().cxGrid1DBTableView1nr_doc), "A1");
    EXPECT_EQ(form().cxGrid1DBTableView1moneda->GroupIndex(), -1);
    EXPECT_EQ(form().cxGrid1DBTableView1nr_doc->Width(), 25);
    // Alfa is focused in the partners list before the invoices grid's rows are compared with those
    // counted before the batch.
    form().cxGrid2DBTableView1->DataController()->ChangeFocusedRecordIndex(recordOf(kAlfa));
    EXPECT_EQ(grid->DataController()->RowCount(), rowsShown);
    // The first row is still a collapsed group, as the clerk left it.
    EXPECT_EQ(grid->DataController()->GetRowInfo(0).Kind, rkGroup);
    EXPECT_FALSE(grid->DataController()->GetRowInfo(0).Expanded);
}

// A partner listed only for documents the statement does not show (a credit note) gets no
// empty statement: a journal row says so, and neither an e-mail nor a notice date.
TEST_F(StatementBatch, APartnerWithNoInvoiceRowsIsJournaledNotEmailedNorStamped) {
    startSmtp();
    // A credit note lists Gamma but gives its statement no invoice rows.
    addDoc({.partner = kGamma.toStdString(), .nr = "CE1", .due = -30, .val = "300.00", .tip = "FactCE"});
    owes(kAlfa, 100);
    showAndSearch();
    select({kGamma, kAlfa});
    form().ButtonTrimiteEmailExcel->Click();
    ASSERT_TRUE(errors.empty()) << errors[0].text.toStdString();
    // Gamma is journaled as having no unpaid invoices and the batch goes on to Alfa.
    EXPECT_EQ(journal(), (std::vector<JournalRow>{{kGamma, false, QStringLiteral("Partenerul nu are facturi neincasate")},
                                                  {kAlfa, true, {}}}));
    EXPECT_EQ(lastEmail(kGamma), "null");
    EXPECT_EQ(lastEmail(kAlfa), "0");
    const auto messages = smtp->messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].header("To"), "alfa@example.test");
}

TEST_F(StatementBatch, PartnersWithoutAnAddressAreJournaledAndTheBatchGoesOn) {
    startSmtp();
    // Delta has no address and the unregistered partner has no partener row at all; both must be
    // journaled and skipped.
    owes(kDelta, 300);
    owes(kUnknown, 200);
    owes(kAlfa, 100);
    showAndSearch();
    select({kDelta, kUnknown, kAlfa});
    form().ButtonTrimiteEmailExcel->Click();
    // The reason is stored with its surrounding double quotes.
    const QVariant missing = QStringLiteral("\"Lipseste destinatarul e-mail-ului\"");
    EXPECT_EQ(journal(), (std::vector<JournalRow>{{kDelta, false, missing}, {kUnknown, false, missing}, {kAlfa, true, {}}}));
    EXPECT_EQ(lastEmail(kDelta), "null");
    EXPECT_EQ(smtp->messages().size(), 1u);
}

TEST_F(StatementBatch, AFailureToConnectIsJournaledWithTheDiagnosticLines) {
    // A local port that refuses connections, so the mail fails before any greeting.
    mailtest::LoopbackPort refusing(mailtest::LoopbackPort::Refusing);
    exec("update emitent set em_outgoing_email_server = '127.0.0.1', em_outgoing_email_port = " +
         std::to_string(refusing.port()) + " where emitent = 'ana'");
    owes(kAlfa, 100);
    showAndSearch();
    select({kAlfa});
    form().ButtonTrimiteEmailExcel->Click();
    const auto rows = journal();
    ASSERT_EQ(rows.size(), 1u);
    const QString reason = rows[0].msgErr.toString();
    // No "Conectat" prefix: the connection was never made.
    EXPECT_TRUE(reason.startsWith("\"ERROR: ")) << reason.toStdString();  // no "Conectat"
    // The diagnostic lines are quoted and comma-separated: SSL setting, user, sender and
    // recipient.
    EXPECT_TRUE(reason.endsWith(",\"ERROR: SSL  0\",\"ERROR: USER ana@demo-travel.test\",\"ERROR: FROM "
                                "ana@demo-travel.test\",\"ERROR: DESTINATION alfa@example.test\""))
        << reason.toStdString();
    // The journal holds the user but never the outgoing password.
    EXPECT_FALSE(reason.contains("smtp-ana"));  // never the password
}

// ---- one press, one batch; a close request stops it -----------------------------------------

// A double click of the Excel send while the last partner's notice stamp waits on a row lock:
// the second click came after the batch had given its buttons back, and the batch went twice.
TEST_F(StatementBatch, ADoubleClickDuringAStalledNoticeStampSendsTheBatchOnce) {
    startSmtp();
    owes(kAlfa, 900);
    owes(kBeta, 700);
    showAndSearch();
    select({kAlfa, kBeta});
    // Another session holds Beta's partener row locked, so Beta's notice stamp waits.
    waittest::Stall stall;
    waittest::LockStall lock(*db, "select 1 from partener where partener = " + sqlText(kBeta) + " for update", stall);
    TButton* send = form().ButtonTrimiteEmailExcel;
    // Both clicks share one input time base; the second comes 120 ms after the first, as a double
    // click does.
    const ulong t = waittest::freshInputTime();
    // The second click is queued only once the stamp's wait is held.
    waittest::InputWhileHeld second(stall, 1, [&] { waittest::queueClick(send, t + 120); });
    waittest::queueClick(send, t);
    // Delivered and processed twice: the first round runs the batch, the second the click queued
    // during the wait.
    waittest::deliverQueuedInput();
    QCoreApplication::processEvents();
    waittest::deliverQueuedInput();
    QCoreApplication::processEvents();

    ASSERT_TRUE(stall.held());
    // Shows the second click really came during the wait.
    EXPECT_EQ(second.arrived(), 1) << "the second click did not arrive during the wait";
    EXPECT_TRUE(errors.empty());
    // One journal row per partner and two messages: the batch ran once.
    EXPECT_EQ(journal(), (std::vector<JournalRow>{{kAlfa, true, {}}, {kBeta, true, {}}}));
    EXPECT_EQ(smtp->messages().size(), 2u);
    EXPECT_EQ(lastEmail(kBeta), "0");
    EXPECT_TRUE(send->Enabled());
}

// The receivables window is the first form here, so it stands for the main window. Its close
// request comes while the first partner's SMTP server keeps silent; the mail's time-out ends
// that wait, and the batch stops there instead of going on with the other partners unseen.
TEST_F(StatementBatch, ClosingTheMainWindowDuringAStalledSendStopsBeforeTheNextPartnerAndEndsTheProgram) {
    // A short time-out keeps the wait the silent server causes to two seconds.
    constexpr int kTimeoutSeconds = 2;
    waittest::Stall stall;  // never let go here: the mail's own time-out ends the wait
    waittest::SilentPeer silent(&stall);
    exec("update emitent set em_outgoing_email_server = '127.0.0.1', em_outgoing_email_port = " +
         std::to_string(silent.port()) + " where emitent = 'ana'");
    // The time-out is set on the mail client that sends the batch.
    fProcUtile->ScSMTPClient1->Timeout = kTimeoutSeconds;
    owes(kAlfa, 900);
    owes(kBeta, 700);
    owes(kGamma, 600);
    showAndSearch();
    select({kAlfa, kBeta, kGamma});
    const std::vector<std::string> stampsBefore{lastEmail(kAlfa), lastEmail(kBeta), lastEmail(kGamma)};

    QElapsedTimer sinceClose;
    // Once the silent server holds the first send, a close request is queued on the form, and
    // timing starts then.
    stall.onHeld = [&] {
        QMetaObject::invokeMethod(&form(), [&] {
            sinceClose.start();
            waittest::queueCloseRequest(&form());
        }, Qt::QueuedConnection);
    };
    // The click is queued so it runs only after Application->Run has started the event loop.
    QMetaObject::invokeMethod(&form(), [&] {
        waittest::queueClick(form().ButtonTrimiteEmailExcel, waittest::freshInputTime());
    }, Qt::QueuedConnection);
    Application->Run();  // ends when the main window has closed
    const qint64 closing = sinceClose.elapsed();
    const bool held = stall.held();
    // Released only after reading held, which the assertion below needs.
    stall.release();  // the program has let go of the peer by now

    ASSERT_TRUE(held);
    // Generous: the one wait's time-out, not another partner's too.
    EXPECT_LT(closing, 2 * kTimeoutSeconds * 1000);
    EXPECT_FALSE(form().isVisible());
    EXPECT_FALSE(form().WorkRunning());
    EXPECT_TRUE(errors.empty());
    const std::vector<JournalRow> rows = journal();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].partner, kAlfa);
    EXPECT_FALSE(rows[0].sent);
    EXPECT_TRUE(rows[0].msgErr.toString().contains("ERROR")) << rows[0].msgErr.toString().toStdString();
    // Partners not reached are journaled with this stop reason instead of being left out.
    const QString stopped = QStringLiteral("Netrimis: trimiterea a fost oprita la inchiderea ferestrei");
    EXPECT_EQ(rows[1], (JournalRow{kBeta, false, stopped}));
    EXPECT_EQ(rows[2], (JournalRow{kGamma, false, stopped}));
    // No stamp changed, Alfa's included, since no mail was sent.
    EXPECT_EQ((std::vector<std::string>{lastEmail(kAlfa), lastEmail(kBeta), lastEmail(kGamma)}), stampsBefore);
}

TEST_F(StatementBatch, TheJournalKeepsReasonsLongerThanItsDeclaredWidth) {
    // The mail procedure's lines can outgrow the declared 1000 characters; nothing is cut.
    const QString reason = QString(2500, QLatin1Char('x'));
    TFDMemTable* j = form().dsMTJurnalEmail;
    j->Open();
    j->Append();
    form().dsMTJurnalEmailmsg_err->SetAsString(reason);
    j->Post();
    EXPECT_EQ(form().dsMTJurnalEmailmsg_err->Size(), 1000);
    EXPECT_EQ(form().dsMTJurnalEmailmsg_err->AsString(), reason);
}

class PdfStatementBatch : public StatementBatch {
protected:
    void SetUp() override {
        StatementBatch::SetUp();
        reports.start();
        dmCon->glJasIP = reports.address();
        dmCon->glJasProtocol = reports.protocol();
    }
    corvanta::standin::ReportStandIn reports;
    std::vector<QString> opened;
    // Records files the program asks the shell to open, so opening one is seen instead of done.
    corvanta::ScopedShellExecuteHook hook{[this](const QString&, const QString& file) { opened.push_back(file); }};
};

TEST_F(PdfStatementBatch, EachPartnerGetsItsReportWithTheStoredCopyListWhileExcelUsesTheMemo) {
    startSmtp();
    owes(kObrien, 200);
    owes(kAlfa, 100);
    showAndSearch();
    const QString memoCc = form().MemoCC->Text();
    // Saved by someone else after the form was shown: only the PDF e-mails see it.
    exec("update config_tirsa set email_client_statement_cc = 'nou@demo-travel.test'");
    select({kObrien, kAlfa});
    form().ButtonTrimiteEmailPdf->Click();
    ASSERT_TRUE(errors.empty()) << errors[0].text.toStdString();

    const auto calls = reports.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].reportName, "rCLRestIncFaraAvDetCurent_Part_Quenta");
    // The apostrophe in the partner's name is doubled inside the report's filter.
    EXPECT_EQ(calls[0].params.value("pWhere"), "where partener = 'O''Brien Travel Ltd'");
    EXPECT_EQ(calls[1].params.value("pWhere"), "where partener = 'Agentia Alfa SRL'");
    EXPECT_TRUE(opened.empty());  // fetched, not opened

    auto messages = smtp->messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].header("To"), "obrien@example.test");
    EXPECT_EQ(messages[0].body.trimmed(), kBodyEn);  // IE
    EXPECT_EQ(messages[0].header("Cc"), "nou@demo-travel.test");
    EXPECT_EQ(messages[0].header("Subject"), "Statement Quenta - " + dateText() + " - " + kObrien);
    ASSERT_EQ(messages[0].attachments.size(), 1);
    EXPECT_EQ(messages[0].attachments[0].filename, "StatementQuenta_" + safeDateText() + ".pdf");
    EXPECT_TRUE(messages[0].attachments[0].data.startsWith("%PDF"));
    // The PDF is kept in the roaming folder, while the Excel workbook goes to the common folder.
    EXPECT_TRUE(QFile::exists(QDir(appData->roaming()).filePath("StatementQuenta_" + safeDateText() + ".pdf")));
    EXPECT_EQ(lastEmail(kObrien), "0");

    // An Excel send afterwards still copies the memo's addresses, not the stored list.
    select({kAlfa});
    form().ButtonTrimiteEmailExcel->Click();
    messages = smtp->messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].header("Cc"), memoCc);
}

TEST_F(PdfStatementBatch, AFailedReportFetchStopsTheBatchAndKeepsWhatWasSentAndStamped) {
    startSmtp();
    owes(kAlfa, 300);
    owes(kMoldova, 200);
    owes(kBeta, 100);
    showAndSearch();
    select({kAlfa, kMoldova, kBeta});
    // The report server goes down after its first report.
    reports.setCallLog([this](const corvanta::standin::ReportCall&) {
        reports.setReply({.status = 503, .body = "down", .contentType = "text/plain"});
    });
    form().ButtonTrimiteEmailPdf->Click();

    ASSERT_EQ(errors.size(), 1u);
    // Alfa's mail and stamp stay; Moldova keeps its old stamp and Beta stays unstamped.
    EXPECT_EQ(journal(), (std::vector<JournalRow>{{kAlfa, true, {}}}));
    EXPECT_EQ(lastEmail(kAlfa), "0");
    EXPECT_EQ(lastEmail(kMoldova), "-40");
    EXPECT_EQ(lastEmail(kBeta), "null");
    EXPECT_EQ(smtp->messages().size(), 1u);
    for (TButton* b : {form().ButtonTrimiteEmailExcel, form().ButtonTrimiteEmailPdf, form().ButtonCauta,
                       form().Button1, form().Button7})
        EXPECT_TRUE(b->Enabled());
    EXPECT_FALSE(fTirsaConfigEmail->dsConfigTirsa->Active());
}

TEST_F(StatementBatch, AWorkbookThatCannotBeWrittenStopsTheBatchBeforeAnyEmail) {
    startSmtp();
    owes(kAlfa, 200);
    owes(kBeta, 100);
    // A folder in place of the workbook file makes writing it fail before any partner is mailed.
    QDir().mkpath(QDir(appData->common()).filePath("StatementQuenta_" + safeDateText() + ".xlsx"));
    showAndSearch();
    select({kAlfa, kBeta});
    form().ButtonTrimiteEmailExcel->Click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(journal().empty());
    EXPECT_TRUE(smtp->messages().empty());
    EXPECT_EQ(lastEmail(kAlfa), "null");
    EXPECT_TRUE(form().ButtonTrimiteEmailExcel->Enabled());
}

// A fresh account has no common application-data folder yet: the batch makes it for the
// workbook instead of stopping.
TEST_F(StatementBatch, TheWorkbookFolderIsMadeWhenTheCommonFolderIsMissing) {
    startSmtp();
    owes(kAlfa, 200);
    // Removing the folder makes the batch create it for the workbook.
    ASSERT_TRUE(QDir(appData->common()).removeRecursively());
    showAndSearch();
    select({kAlfa});
    form().ButtonTrimiteEmailExcel->Click();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? std::string() : errors[0].text.toStdString());
    // The partner is sent with a null reason, after the batch made the folder.
    EXPECT_EQ(journal(), (std::vector<JournalRow>{{kAlfa, true, QVariant()}}));
    EXPECT_TRUE(QFile::exists(QDir(appData->common()).filePath("StatementQuenta_" + safeDateText() + ".xlsx")));
    ASSERT_EQ(smtp->messages().size(), 1u);
}

}  // namespace
