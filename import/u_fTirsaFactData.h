#pragma once
// The components behind the viewer's data members (owned by the form).
#include "import/u_fTirsaFact.h"

struct TfTirsaFact::Data {
    TPgQuery fact, poz, booking, purchase, purchasePoz, otherDoc, agencies, agencySup, providers;
    TPgDataSource factSource, pozSource, bookingSource, purchaseSource, purchasePozSource, otherDocSource,
        agenciesSource, agencySupSource, providersSource;
    TPgStoredProc factSterge;
};
