#include "receivables/StatementBatch.h"

#include "platform/grid/GridExport.h"
#include "platform/vcl/TApplication.h"
#include "receivables/u_fProcUtile.h"
#include "receivables/u_fTirsaConfigEmail.h"
#include "receivables/u_fTirsaRestIncNames.h"
#include "shell/u_dmCon.h"

#include <QScopeGuard>
#include <QStringList>

namespace corvanta::receivables {
namespace {

// A selected partner that a refresh during the batch took off the list (nothing left to
// collect): there is no statement to send.
const QString kPartnerGone = QStringLiteral("Partenerul nu mai are rest de incasat");
// The batch stopped before this partner's e-mail went out: its window was closed.
const QString kStoppedByClose = QStringLiteral("Netrimis: trimiterea a fost oprita la inchiderea ferestrei");
// A partner listed for documents that the statement does not show (credit notes only): an
// empty statement is neither sent nor stamped.
const QString kNoInvoices = QStringLiteral("Partenerul nu are facturi neincasate");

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

// One journal row; the reason stays empty (NULL) for an e-mail that went out.
void journalRow(const StatementBatchInput& in, const QString& partner, bool sent, const QString& reason = {}) {
    in.journal.Append();
    in.journalPartner.SetAsString(partner);
    in.journalSent.SetAsBoolean(sent);
    if (!sent) in.journalReason.SetAsString(reason);
    in.journal.Post();
    Application->ProcessMessages();
}

}  // namespace

void sendStatementBatch(const StatementBatchInput& in, StatementAttachment attachment) {
    // The controls that would disturb the batch are held, and the e-mail texts are closed
    // again, however the batch ends.
    for (TButton* control : in.heldControls) control->SetEnabled(false);
    const auto release = qScopeGuard([&in] {
        for (TButton* control : in.heldControls) control->SetEnabled(true);
        fTirsaConfigEmail->dsConfigTirsa->Close();
    });

    TPgQuery* user = dmCon->dsEmitent;
    user->Active() ? user->Refresh() : user->Open();
    const QString sender = dmCon->dsEmitentem_outgoing_email_user->IsNull()
                               ? dmCon->dsEmitentem_email_adr->AsString()
                               : dmCon->dsEmitentem_outgoing_email_user->AsString();
    // Every Excel e-mail of the batch attaches this one workbook, named with the start date.
    const QString workbook =
        attachment == StatementAttachment::Excel ? statementWorkbookPath(statementDateText()) : QString();

    TfTirsaConfigEmail& config = *fTirsaConfigEmail;
    config.dsConfigTirsa->Active() ? config.dsConfigTirsa->Refresh() : config.dsConfigTirsa->Open();
    // Read once: the texts query is open for the whole batch, so these are the values each
    // iteration would read, and nothing that closes the query meanwhile can empty them.
    const QString bodyRo = config.dsConfigTirsaemail_client_statement_body_ro->AsString();
    const QString bodyEn = config.dsConfigTirsaemail_client_statement_body_en->AsString();
    const QString storedCc = config.dsConfigTirsaemail_client_statement_cc->AsString();

    in.journal.Close();
    in.journal.Open();

    // The partners picked when the batch starts, whatever the refreshes after each e-mail do
    // to the list's order or selection.
    const QStringList partners = selectedPartners(in.partnersView, in.partners, in.partner);
    // Journals the partners from `first` on as not sent when the batch must stop.
    const auto stopped = [&in, &partners](qsizetype first) {
        if (!in.stopRequested || !in.stopRequested()) return false;
        for (qsizetype i = first; i < partners.size(); ++i) journalRow(in, partners[i], false, kStoppedByClose);
        return true;
    };
    for (qsizetype i = 0; i < partners.size(); ++i) {
        if (stopped(i)) return;
        const QString& picked = partners[i];
        const int record = recordOfPartner(in.partners, in.partner, picked);
        if (record < 0) {
            journalRow(in, picked, false, kPartnerGone);
            continue;
        }
        in.partnersView.DataController()->ChangeFocusedRecordIndex(record);

        const QString partner = in.partner.AsString();
        const QString subject = statementSubject(statementDateText(), partner);
        const QString body = statementInRomanian(in.country.IsNull(), in.country.AsString()) ? bodyRo : bodyEn;

        QString file;
        QString cc;
        if (attachment == StatementAttachment::Excel) {
            if (in.invoicesGrid.ActiveView()->DataController()->RecordCount() == 0) {
                journalRow(in, partner, false, kNoInvoices);
                continue;
            }
            ExportGridToXLSX(workbook, &in.invoicesGrid, true, true, true, QStringLiteral("xlsx"));
            file = workbook;
            cc = in.copyList.Text();
        } else {
            file = fProcUtile->printRaportDoiParam(QString(), statementReportFilter(partner), kStatementReport,
                                                   statementReportName(statementDateText()), QStringLiteral("Open"), 0);
            cc = storedCc;
        }
        if (stopped(i)) return;

        fProcUtile->SendMail_v3(dmCon->dsEmitentem_outgoing_email_server->AsString(),
                                dmCon->dsEmitentem_outgoing_email_port->AsInteger(),
                                dmCon->dsEmitentem_outgoing_email_secure->AsBoolean(),
                                dmCon->dsEmitentem_outgoing_email_psw->AsString(),
                                dmCon->dsEmitentem_outgoing_email_user->AsString(), sender, in.email.AsString(), cc,
                                QString(), subject, body, file);

        if (fProcUtile->da_nu_transmis) {
            journalRow(in, partner, true);
            in.stampNotice.ParamByName(QStringLiteral("pPartener")).SetAsString(partner);
            in.stampNotice.Execute();
            in.partners.Refresh();
        } else {
            journalRow(in, partner, false, fProcUtile->emailServerMessage.CommaText());
        }
    }
}

}  // namespace corvanta::receivables
