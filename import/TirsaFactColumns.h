#pragma once
// The columns of the viewer's nine lists: each query declares exactly these fields and its
// grid shows them in this order, headed by the caption when one is given.
#include "platform/data/DB.h"

#include <vector>

namespace corvanta::import {

struct ColumnSpec {
    const char* field;
    TFieldType type;
    int width;
    const char* caption = nullptr;  // none: the field name
};

using ColumnList = std::vector<ColumnSpec>;

const ColumnList& invoiceColumns();           // tirsa_fact
const ColumnList& positionColumns();          // tirsa_fact_poz
const ColumnList& bookingColumns();           // tirsa_fact_booking
const ColumnList& purchaseColumns();          // tirsa_fact_purchase
const ColumnList& purchasePositionColumns();  // tirsa_fact_purchase_poz
const ColumnList& otherDocumentColumns();     // tirsa_fact_other_doc
const ColumnList& agencyColumns();            // tirsa_agencies (agency and parent agency)
const ColumnList& providerColumns();          // tirsa_providers

}  // namespace corvanta::import
