// The statement e-mail batch behind the two send buttons: one e-mail per selected partner,
// with the invoices grid as an Excel workbook or the statement report as a PDF, a journal
// row for each, and the last-notice date of each partner whose e-mail went out.
#include "receivables/u_fTirsaRestInc.h"

#include "platform/vcl/TApplication.h"
#include "receivables/u_fProcUtile.h"
#include "receivables/u_fTirsaConfigEmail.h"
#include "receivables/u_fTirsaRestIncNames.h"
#include "shell/u_dmCon.h"

#include <QStringList>

#include <vector>

using namespace corvanta::receivables;

namespace {

// A selected partner that a refresh during the batch took off the list (nothing left to
// collect): there is no statement to send.
const QString kPartnerGone = QStringLiteral("Partenerul nu mai are rest de incasat");

}  // namespace

// What a running batch holds: the controls that would disturb it are disabled, and the
// e-mail texts are closed again however the batch ends.
class TfTirsaRestInc::BatchRun {
public:
    explicit BatchRun(TfTirsaRestInc& form)
        : controls_{form.ButtonTrimiteEmailPdf, form.ButtonTrimiteEmailExcel, form.ButtonCauta, form.Button1,
                    form.Button7} {
        for (TButton* control : controls_) control->SetEnabled(false);
    }
    ~BatchRun() {
        for (TButton* control : controls_) control->SetEnabled(true);
        fTirsaConfigEmail->dsConfigTirsa->Close();
    }
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

private:
    std::vector<TButton*> controls_;
};

void TfTirsaRestInc::ButtonTrimiteEmailExcelClick() { sendStatements(Attachment::Excel); }

void TfTirsaRestInc::ButtonTrimiteEmailPdfClick() { sendStatements(Attachment::Pdf); }

namespace {

// The names of the selected partners, top to bottom as the grid shows them.
QStringList selectedPartners(TcxGridDBTableView& view, const TDataSet& partners, const TField& name) {
    TcxGridTableController* controller = view.Controller();
    QStringList names;
    const int n = controller->SelectedRecordCount();
    for (int i = 0; i < n; ++i)
        names << partners.RowText(controller->SelectedRecords(i).RecordIndex(), name.Index());
    return names;
}

int recordOfPartner(const TDataSet& partners, const TField& name, const QString& partner) {
    for (int r = 0; r < partners.RecordCount(); ++r)
        if (partners.RowValue(r, name.Index()).toString() == partner) return r;
    return -1;
}

}  // namespace

void TfTirsaRestInc::sendStatements(Attachment attachment) {
    requireSearch();
    BatchRun run(*this);

    TPgQuery* user = dmCon->dsEmitent;
    user->Active() ? user->Refresh() : user->Open();
    const QString sender = dmCon->dsEmitentem_outgoing_email_user->IsNull()
                               ? dmCon->dsEmitentem_email_adr->AsString()
                               : dmCon->dsEmitentem_outgoing_email_user->AsString();
    // Every Excel e-mail of the batch attaches this one workbook, named with the start date.
    const QString workbook = attachment == Attachment::Excel ? statementWorkbookPath(statementDateText()) : QString();

    TfTirsaConfigEmail& config = *fTirsaConfigEmail;
    config.dsConfigTirsa->Active() ? config.dsConfigTirsa->Refresh() : config.dsConfigTirsa->Open();
    // Read once: the texts query is open for the whole batch, so these are the values each
    // iteration would read, and nothing that closes the query meanwhile can empty them.
    const QString bodyRo = config.dsConfigTirsaemail_client_statement_body_ro->AsString();
    const QString bodyEn = config.dsConfigTirsaemail_client_statement_body_en->AsString();
    const QString storedCc = config.dsConfigTirsaemail_client_statement_cc->AsString();

    dsMTJurnalEmail->Close();
    dsMTJurnalEmail->Open();

    // The partners picked when the batch starts, whatever the refreshes after each e-mail do
    // to the list's order or selection.
    const QStringList partners = selectedPartners(*cxGrid2DBTableView1, *dsPartRestInc, *dsPartRestIncpartener);
    for (const QString& picked : partners) {
        const int record = recordOfPartner(*dsPartRestInc, *dsPartRestIncpartener, picked);
        if (record < 0) {
            dsMTJurnalEmail->Append();
            dsMTJurnalEmailpartener->SetAsString(picked);
            dsMTJurnalEmailmail_trimis->SetAsBoolean(false);
            dsMTJurnalEmailmsg_err->SetAsString(kPartnerGone);
            dsMTJurnalEmail->Post();
            Application->ProcessMessages();
            continue;
        }
        cxGrid2DBTableView1->DataController()->ChangeFocusedRecordIndex(record);

        const QString partner = dsPartRestIncpartener->AsString();
        const QString subject = statementSubject(statementDateText(), partner);
        const QString body = statementInRomanian(dsPartRestInctara->IsNull(), dsPartRestInctara->AsString()) ? bodyRo : bodyEn;

        QString file;
        QString cc;
        if (attachment == Attachment::Excel) {
            ExportGridToXLSX(workbook, cxGrid1, true, true, true, QStringLiteral("xlsx"));
            file = workbook;
            cc = MemoCC->Text();
        } else {
            file = fProcUtile->printRaportDoiParam(QString(), statementReportFilter(partner), kStatementReport,
                                                   statementReportName(statementDateText()), QStringLiteral("Open"), 0);
            cc = storedCc;
        }

        fProcUtile->SendMail_v3(dmCon->dsEmitentem_outgoing_email_server->AsString(),
                                dmCon->dsEmitentem_outgoing_email_port->AsInteger(),
                                dmCon->dsEmitentem_outgoing_email_secure->AsBoolean(),
                                dmCon->dsEmitentem_outgoing_email_psw->AsString(),
                                dmCon->dsEmitentem_outgoing_email_user->AsString(), sender,
                                dsPartRestIncemail_adr->AsString(), cc, QString(), subject, body, file);

        dsMTJurnalEmail->Append();
        dsMTJurnalEmailpartener->SetAsString(partner);
        if (fProcUtile->da_nu_transmis) {
            dsMTJurnalEmailmail_trimis->SetAsBoolean(true);
            dsMTJurnalEmail->Post();
            Application->ProcessMessages();
            PgSQLUpdDataInstiintare->ParamByName(QStringLiteral("pPartener")).SetAsString(partner);
            PgSQLUpdDataInstiintare->Execute();
            dsPartRestInc->Refresh();
        } else {
            dsMTJurnalEmailmail_trimis->SetAsBoolean(false);
            dsMTJurnalEmailmsg_err->SetAsString(fProcUtile->emailServerMessage.CommaText());
            dsMTJurnalEmail->Post();
            Application->ProcessMessages();
        }
    }
}
