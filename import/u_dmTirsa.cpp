/*
 * Builds the settings module: one owned query on the company connection, its SQL taken from the
 * shared lines, and six typed fields added to it, whose pointers the module exposes. Nothing here
 * opens the query.
 */
#include "import/u_dmTirsa.h"

#include "import/u_dmTirsaSql.h"
#include "shell/SqlLines.h"
#include "shell/u_dmCon.h"

TdmTirsa* dmTirsa = nullptr;

TdmTirsa::TdmTirsa() : configQuery_(std::make_unique<TPgQuery>()) {
    dsConfigTirsa = configQuery_.get();
    dsConfigTirsa->Name = QStringLiteral("dsConfigTirsa");
    dsConfigTirsa->Connection = dmCon->conDalmor;
    dsConfigTirsa->SetSQL(corvanta::sqlLines(corvanta::dmtirsa_sql::kConfigTirsa));
    // The field pointers refer into the query's field list, so they are valid only while
    // configQuery_ lives, which is as long as the module.
    dsConfigTirsabase_url_tirsa = &dsConfigTirsa->AddField(QStringLiteral("base_url_tirsa"), ftWideMemo);
    dsConfigTirsausername_tirsa = &dsConfigTirsa->AddField(QStringLiteral("username_tirsa"), ftWideMemo);
    dsConfigTirsapass_tirsa = &dsConfigTirsa->AddField(QStringLiteral("pass_tirsa"), ftWideMemo);
    dsConfigTirsaaccount_code_tirsa = &dsConfigTirsa->AddField(QStringLiteral("account_code_tirsa"), ftWideMemo);
    dsConfigTirsadata_incep_import_fact = &dsConfigTirsa->AddField(QStringLiteral("data_incep_import_fact"), ftDate);
    dsConfigTirsadata_ultim_import_fact = &dsConfigTirsa->AddField(QStringLiteral("data_ultim_import_fact"), ftDate);
}

TdmTirsa::~TdmTirsa() = default;
