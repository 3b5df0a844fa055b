#pragma once
// The statement e-mail batch behind the receivables screen's two send buttons: one e-mail per
// selected partner, with the invoices grid as an Excel workbook or the statement report as a
// PDF, a journal row for each, and the last-notice date of each partner whose e-mail went out.
// It works on the components the screen lends it; the e-mail texts, the sender's settings and
// the mail and report procedures are those of fTirsaConfigEmail, dmCon and fProcUtile.
#include "platform/data/MemTable.h"
#include "platform/data/PgQuery.h"
#include "platform/grid/Grid.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TMemo.h"

#include <functional>
#include <vector>

namespace corvanta::receivables {

enum class StatementAttachment { Excel, Pdf };

// The screen's components, lent for one run.
struct StatementBatchInput {
    TDataSet& partners;  // the partners list, searched; read again after each e-mail that went out
    const TField& partner;
    const TField& country;
    const TField& email;
    TcxGridDBTableView& partnersView;  // its selection picks the partners; each is focused in turn
    TcxGrid& invoicesGrid;             // the focused partner's whole statement, exported for an Excel e-mail
    TPgSQL& stampNotice;               // the last-notice date of one partner (pPartener)
    const TMemo& copyList;             // the copy list of the Excel e-mails
    TFDMemTable& journal;              // emptied when the batch starts, one row per partner
    TField& journalPartner;
    TField& journalSent;
    TField& journalReason;
    std::vector<TButton*> heldControls;  // disabled while the batch runs
    // True once the batch must stop (its window is closing): the partners not yet e-mailed get
    // a journal row that says so, and nothing else.
    std::function<bool()> stopRequested;
};

// Sends the statements of the partners selected when the batch starts, top to bottom. A
// failure of a partner's mail is journaled and the batch goes on; any other failure stops it.
// A stop request is honoured before each partner and before each e-mail goes out.
void sendStatementBatch(const StatementBatchInput& input, StatementAttachment attachment);

}  // namespace corvanta::receivables
