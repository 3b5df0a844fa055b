/*
 * Defines the viewer's column lists as function-local statics, each built once on its first call
 * and returned by reference, so a caller may keep the reference for the rest of the run. Every
 * entry gives a field name, one of five types (integer, float, wide memo, date, boolean), a width
 * and an optional caption. Entries written with three values take the default null caption.
 */
#include "import/TirsaFactColumns.h"

namespace corvanta::import {
namespace {

// One-letter aliases keep each list row short enough to read as a table; they are visible only in
// this file.
constexpr TFieldType I = ftInteger;
constexpr TFieldType F = ftFloat;
constexpr TFieldType T = ftWideMemo;
constexpr TFieldType D = ftDate;
constexpr TFieldType B = ftBoolean;
// Changing kLow changes every column that uses it, in all lists at once; the leading key columns
// use 60 or 70 instead.
constexpr int kLow = 100;  // most columns of the lower grids

}  // namespace

// The only list with captions: invoice_date, due_date and exchange_rate are headed invoiceDate,
// dueDate and exchangeRate, and the rest by their field names.
const ColumnList& invoiceColumns() {
    static const ColumnList list = {
        {"id", I, 60},        {"invoice_date", D, 90, "invoiceDate"},     {"due_date", D, 90, "dueDate"},
        {"invoice_no", T, 110}, {"amount", F, 90},                        {"currency", T, 60},
        {"exchange_rate", F, 90, "exchangeRate"}, {"remarks", T, 130},    {"reference", T, 110},
    };
    return list;
}

// Starts with invoice_id and then id, as do the booking, purchase, purchase position and other
// document lists; description is the one wide column, at 240.
const ColumnList& positionColumns() {
    static const ColumnList list = {
        {"invoice_id", I, 60}, {"id", I, 60},        {"description", T, 240}, {"base_price", F, kLow},
        {"vat_percent", F, kLow}, {"vat_value", F, kLow}, {"vat_code", T, kLow}, {"amount", F, kLow},
        {"unit_no", I, kLow},  {"room_type", T, kLow}, {"booking_id", I, kLow},
    };
    return list;
}

// The longest list, with 37 columns. service_type_id and real_supplier_id are text, not integer
// like provider_id, so their grid columns and query fields are declared as text.
const ColumnList& bookingColumns() {
    static const ColumnList list = {
        {"invoice_id", I, 60},          {"id", I, 60},
        {"booking_ref", T, kLow},       {"provider_ref", T, kLow},
        {"agency_reference", T, kLow},  {"group_reference", T, kLow},
        {"payment_mode", T, kLow},      {"account_number", T, kLow},
        {"agency_id", I, kLow},         {"agency_name", T, kLow},
        {"agency_agent", T, kLow},      {"root_agent", T, kLow},
        {"item_name", T, 284},          {"start_date", D, kLow},
        {"end_date", D, kLow},          {"leader_name", T, kLow},
        {"pax_names", T, kLow},         {"country_name", T, kLow},
        {"city_name", T, kLow},         {"meal_type", T, kLow},
        {"adult_no", I, kLow},          {"child_no", I, kLow},
        {"voucher_no", T, kLow},        {"voucher_date", D, kLow},
        {"service_type_id", T, kLow},   {"service_type", T, kLow},
        {"provider_id", I, kLow},       {"provider_code", T, kLow},
        {"provider_name", T, kLow},     {"provider_type", T, kLow},
        {"real_supplier_id", T, kLow},  {"real_supplier_code", T, kLow},
        {"real_supplier", T, kLow},     {"ok_to_buy_reference", T, kLow},
        {"is_cancelled", B, kLow},      {"office_code", T, kLow},
        {"office_name", T, kLow},
    };
    return list;
}

// Shares amount, currency, exchange_rate, remarks and reference with the invoice list but gives no
// captions, so exchange_rate is headed by its field name here.
const ColumnList& purchaseColumns() {
    static const ColumnList list = {
        {"invoice_id", I, 60}, {"id", I, 60},      {"purchase_no", T, kLow}, {"purchase_date", D, kLow},
        {"remarks", T, kLow},  {"amount", F, kLow}, {"currency", T, kLow},    {"exchange_rate", F, kLow},
        {"reference", T, kLow},
    };
    return list;
}

// Same as positionColumns with purchase_id added after id and vat_code left out; description is
// 276 wide instead of 240.
const ColumnList& purchasePositionColumns() {
    static const ColumnList list = {
        {"invoice_id", I, 60},    {"id", I, 60},         {"purchase_id", I, kLow}, {"description", T, 276},
        {"base_price", F, kLow},  {"vat_percent", F, kLow}, {"vat_value", F, kLow}, {"amount", F, kLow},
        {"unit_no", I, kLow},     {"room_type", T, kLow}, {"booking_id", I, kLow},
    };
    return list;
}

// Thirteen columns; is_deleted and is_auto are its booleans, and document_date and created_date
// its dates.
const ColumnList& otherDocumentColumns() {
    static const ColumnList list = {
        {"invoice_id", I, 60},      {"id", I, 60},          {"document_date", D, kLow}, {"document_no", T, kLow},
        {"document_type_id", I, kLow}, {"remarks", T, kLow}, {"amount", F, kLow},        {"is_deleted", B, kLow},
        {"is_auto", B, kLow},       {"booking_id", I, kLow}, {"extra1", T, kLow},        {"user_tirsa", T, kLow},
        {"created_date", D, kLow},
    };
    return list;
}

// Has no invoice_id column, unlike the per-invoice lists; parent_id is 70 wide.
const ColumnList& agencyColumns() {
    static const ColumnList list = {
        {"id", I, 60},         {"parent_id", I, 70}, {"name", T, kLow},  {"full_name", T, 130}, {"account_no", T, kLow},
        {"city", T, kLow},     {"country", T, kLow}, {"phone", T, kLow}, {"email", T, 130},
    };
    return list;
}

// Six columns, keyed by provider_id at width 70 rather than by id.
const ColumnList& providerColumns() {
    static const ColumnList list = {
        {"provider_id", I, 70},    {"provider_code", T, kLow}, {"provider_name", T, 130},
        {"provider_type", T, kLow}, {"account_no", T, kLow},    {"account_ref", T, kLow},
    };
    return list;
}

}  // namespace corvanta::import
