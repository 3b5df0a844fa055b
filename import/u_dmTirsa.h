#pragma once
// The booking platform's settings: the one row of config_tirsa in the company database.
// One instance, dmTirsa; the import module opens dsConfigTirsa after each login (ImportModule.h).
#include "platform/data/PgQuery.h"
#include "platform/vcl/TDataModule.h"

#include <memory>

class TdmTirsa : public TDataModule {
public:
    TdmTirsa();  // needs dmCon: the query runs on dmCon->conDalmor
    ~TdmTirsa() override;

    TPgQuery* dsConfigTirsa = nullptr;
    TField* dsConfigTirsabase_url_tirsa = nullptr;          // base URL of the platform's web API
    TField* dsConfigTirsausername_tirsa = nullptr;          // header "username" of the token request
    TField* dsConfigTirsapass_tirsa = nullptr;              // header "password" of the token request
    TField* dsConfigTirsaaccount_code_tirsa = nullptr;      // header "accountcode" of every request
    TField* dsConfigTirsadata_incep_import_fact = nullptr;  // earliest start date of an import
    TField* dsConfigTirsadata_ultim_import_fact = nullptr;  // default start date of the import form

private:
    std::unique_ptr<TPgQuery> configQuery_;
};

extern TdmTirsa* dmTirsa;
