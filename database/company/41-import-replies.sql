-- The import functions that store the booking platform's replies: each takes one reply
-- body whole, as text, and stores what the viewer shows. Samples of every reply are in
-- samples/ beside this file.
--
-- Common rules:
-- * The body must be a JSON object with the function's list member (an array); otherwise
--   the call fails with a clear message and stores nothing (the call is one statement).
-- * Each element of the list is one document, taken or refused on its own: a document
--   with a missing field or a value of the wrong type is recorded in tirsa_ins_doc_err
--   (its id, its kind, the reason) and the rest of the reply is stored.
-- * Documents are upserted by the platform's ids: importing a reply twice stores nothing
--   twice; a document taken again clears its earlier error of the same kind.
-- * Member names are camelCase; dates are ISO 8601 ("2025-03-14" or
--   "2025-03-14T00:00:00"); amounts are JSON numbers; unknown members are ignored.
-- Each function returns how many documents it stored.

-- GetAgencies: {"agencies": [{"id": 101, "parentId": 100, "name": "...", "fullName": "...",
--   "accountNo": "...", "city": "...", "country": "...", "phone": "...", "email": "..."}]}
-- Required: id. parentId may be null or name an agency not (yet) imported.
create function o_corvanta_get_agencies(presponse text)
returns int4
language plpgsql as $$
declare
    v_lista jsonb := o_corvanta_json_lista(presponse, 'o_corvanta_get_agencies', 'agencies');
    v_el    jsonb;
    v_id    int4;
    v_msg   text;
    v_n     int4 := 0;
begin
    for v_el in select value from jsonb_array_elements(v_lista) loop
        v_id := null;
        begin
            v_id := o_corvanta_json_id(v_el, 'id');
            insert into tirsa_agencies (id, parent_id, name, full_name, account_no, city, country, phone, email)
            select v_id, r."parentId", r.name, r."fullName", r."accountNo", r.city, r.country, r.phone, r.email
            from jsonb_to_record(v_el) as r("parentId" int4, name text, "fullName" text, "accountNo" text,
                                            city text, country text, phone text, email text)
            on conflict (id) do update
                set parent_id = excluded.parent_id, name = excluded.name, full_name = excluded.full_name,
                    account_no = excluded.account_no, city = excluded.city, country = excluded.country,
                    phone = excluded.phone, email = excluded.email;
            perform o_corvanta_err_sterge(v_id, 'Agency');
            v_n := v_n + 1;
        exception when others then
            v_msg := case when sqlstate = 'P0001' then sqlerrm
                          else coalesce(o_corvanta_camp_eronat(v_el, array['parentId:int4']), sqlerrm) end;
            perform o_corvanta_err(v_id, 'Agency',
                format('Agentia %s: %s', coalesce(v_id::text, o_corvanta_citat(v_el ->> 'id')), v_msg));
        end;
    end loop;
    return v_n;
end $$;

-- GetProviders: {"providers": [{"providerId": 201, "providerCode": "...", "providerName": "...",
--   "providerType": "...", "accountNo": "...", "accountRef": "..."}]}
-- Required: providerId.
create function o_corvanta_get_providers(presponse text)
returns int4
language plpgsql as $$
declare
    v_lista jsonb := o_corvanta_json_lista(presponse, 'o_corvanta_get_providers', 'providers');
    v_el    jsonb;
    v_id    int4;
    v_n     int4 := 0;
begin
    for v_el in select value from jsonb_array_elements(v_lista) loop
        v_id := null;
        begin
            v_id := o_corvanta_json_id(v_el, 'providerId');
            insert into tirsa_providers (provider_id, provider_code, provider_name, provider_type, account_no, account_ref)
            select v_id, r."providerCode", r."providerName", r."providerType", r."accountNo", r."accountRef"
            from jsonb_to_record(v_el) as r("providerCode" text, "providerName" text, "providerType" text,
                                            "accountNo" text, "accountRef" text)
            on conflict (provider_id) do update
                set provider_code = excluded.provider_code, provider_name = excluded.provider_name,
                    provider_type = excluded.provider_type, account_no = excluded.account_no,
                    account_ref = excluded.account_ref;
            perform o_corvanta_err_sterge(v_id, 'Provider');
            v_n := v_n + 1;
        exception when others then
            perform o_corvanta_err(v_id, 'Provider',
                format('Furnizorul %s: %s', coalesce(v_id::text, o_corvanta_citat(v_el ->> 'providerId')), sqlerrm));
        end;
    end loop;
    return v_n;
end $$;

-- GetInvoices (with booking details):
-- {"invoices": [{"id": 5001, "invoiceDate": "...", "dueDate": "...", "invoiceNo": "TRS-1001",
--   "amount": 1200.00, "currency": "EUR", "exchangeRate": 4.9712, "remarks": "...",
--   "reference": "...", "agencyId": 101,
--   "positions": [{"id", "description", "basePrice", "vatPercent", "vatValue", "vatCode",
--                  "amount", "unitNo", "roomType", "bookingId"}],
--   "bookings": [{"id", "bookingRef", "providerRef", "agencyReference", "groupReference",
--                 "paymentMode", "accountNumber", "agencyId", "agencyName", "agencyAgent",
--                 "rootAgent", "itemName", "startDate", "endDate", "leaderName", "paxNames",
--                 "countryName", "cityName", "mealType", "adultNo", "childNo", "voucherNo",
--                 "voucherDate", "serviceTypeId", "serviceType", "providerId", "providerCode",
--                 "providerName", "providerType", "realSupplierId", "realSupplierCode",
--                 "realSupplier", "okToBuyReference", "isCancelled", "officeCode", "officeName"}],
--   "purchases": [{"id", "purchaseNo", "purchaseDate", "remarks", "amount", "currency",
--                  "exchangeRate", "reference"}],
--   "purchasePositions": [{"id", "purchaseId", "description", "basePrice", "vatPercent",
--                          "vatValue", "amount", "unitNo", "roomType", "bookingId"}]}]}
-- Required: id, invoiceNo, invoiceDate, amount, currency, agencyId, and the id of every
-- detail. A detail list that is present replaces the stored one; an absent list leaves
-- it as it is. An invoice is taken whole or not at all. pemitent is the importing user.
-- The documents are written afterwards by o_corvanta_scrie_factC.
-- Each detail row's foreign-key check looks its invoice up in tirsa_fact, which grows during
-- the call; a check planned while the table was small would scan it whole every time (a
-- first import of many invoices would take quadratic time), so sequential scans are off here.
create function o_corvanta_get_invoices(pemitent text, presponse text)
returns int4
language plpgsql
set enable_seqscan = off as $$
declare
    v_lista jsonb := o_corvanta_json_lista(presponse, 'o_corvanta_get_invoices', 'invoices');
    v_el    jsonb;
    v_id    int4;
    v_det   jsonb;
    v_msg   text;
    v_n     int4 := 0;
begin
    if coalesce(pemitent, '') = '' then
        raise exception 'o_corvanta_get_invoices: utilizatorul (pemitent) lipseste';
    end if;
    for v_el in select value from jsonb_array_elements(v_lista) loop
        v_id := null;
        begin
            v_id := o_corvanta_json_id(v_el, 'id');
            perform o_corvanta_json_cere(v_el, array['invoiceNo', 'invoiceDate', 'amount', 'currency', 'agencyId']);

            insert into tirsa_fact (id, invoice_date, due_date, invoice_no, amount, currency, exchange_rate,
                                    remarks, reference, agency_id, emitent)
            select v_id, r."invoiceDate", r."dueDate", r."invoiceNo", r.amount, r.currency, r."exchangeRate",
                   r.remarks, r.reference, r."agencyId", pemitent
            from jsonb_to_record(v_el) as r("invoiceDate" date, "dueDate" date, "invoiceNo" text, amount numeric,
                                            currency text, "exchangeRate" numeric, remarks text, reference text,
                                            "agencyId" int4)
            on conflict (id) do update
                set invoice_date = excluded.invoice_date, due_date = excluded.due_date,
                    invoice_no = excluded.invoice_no, amount = excluded.amount, currency = excluded.currency,
                    exchange_rate = excluded.exchange_rate, remarks = excluded.remarks,
                    reference = excluded.reference, agency_id = excluded.agency_id,
                    emitent = excluded.emitent, data_import = localtimestamp;

            v_det := o_corvanta_json_detalii(v_el, 'positions');
            if v_det is not null then
                delete from tirsa_fact_poz where invoice_id = v_id;
                insert into tirsa_fact_poz (invoice_id, id, description, base_price, vat_percent, vat_value,
                                            vat_code, amount, unit_no, room_type, booking_id)
                select v_id, r.id, r.description, r."basePrice", r."vatPercent", r."vatValue", r."vatCode",
                       r.amount, r."unitNo", r."roomType", r."bookingId"
                from jsonb_to_recordset(v_det) as r(id int4, description text, "basePrice" numeric,
                                                    "vatPercent" numeric, "vatValue" numeric, "vatCode" text,
                                                    amount numeric, "unitNo" int4, "roomType" text,
                                                    "bookingId" int4);
            end if;

            v_det := o_corvanta_json_detalii(v_el, 'bookings');
            if v_det is not null then
                delete from tirsa_fact_booking where invoice_id = v_id;
                insert into tirsa_fact_booking (invoice_id, id, booking_ref, provider_ref, agency_reference,
                                                group_reference, payment_mode, account_number, agency_id,
                                                agency_name, agency_agent, root_agent, item_name, start_date,
                                                end_date, leader_name, pax_names, country_name, city_name,
                                                meal_type, adult_no, child_no, voucher_no, voucher_date,
                                                service_type_id, service_type, provider_id, provider_code,
                                                provider_name, provider_type, real_supplier_id,
                                                real_supplier_code, real_supplier, ok_to_buy_reference,
                                                is_cancelled, office_code, office_name)
                select v_id, r.id, r."bookingRef", r."providerRef", r."agencyReference", r."groupReference",
                       r."paymentMode", r."accountNumber", r."agencyId", r."agencyName", r."agencyAgent",
                       r."rootAgent", r."itemName", r."startDate", r."endDate", r."leaderName", r."paxNames",
                       r."countryName", r."cityName", r."mealType", r."adultNo", r."childNo", r."voucherNo",
                       r."voucherDate", r."serviceTypeId", r."serviceType", r."providerId", r."providerCode",
                       r."providerName", r."providerType", r."realSupplierId", r."realSupplierCode",
                       r."realSupplier", r."okToBuyReference", r."isCancelled", r."officeCode", r."officeName"
                from jsonb_to_recordset(v_det) as r(id int4, "bookingRef" text, "providerRef" text,
                                                    "agencyReference" text, "groupReference" text,
                                                    "paymentMode" text, "accountNumber" text, "agencyId" int4,
                                                    "agencyName" text, "agencyAgent" text, "rootAgent" text,
                                                    "itemName" text, "startDate" date, "endDate" date,
                                                    "leaderName" text, "paxNames" text, "countryName" text,
                                                    "cityName" text, "mealType" text, "adultNo" int4,
                                                    "childNo" int4, "voucherNo" text, "voucherDate" date,
                                                    "serviceTypeId" text, "serviceType" text, "providerId" int4,
                                                    "providerCode" text, "providerName" text,
                                                    "providerType" text, "realSupplierId" text,
                                                    "realSupplierCode" text, "realSupplier" text,
                                                    "okToBuyReference" text, "isCancelled" boolean,
                                                    "officeCode" text, "officeName" text);
            end if;

            v_det := o_corvanta_json_detalii(v_el, 'purchases');
            if v_det is not null then
                delete from tirsa_fact_purchase where invoice_id = v_id;
                insert into tirsa_fact_purchase (invoice_id, id, purchase_no, purchase_date, remarks, amount,
                                                 currency, exchange_rate, reference)
                select v_id, r.id, r."purchaseNo", r."purchaseDate", r.remarks, r.amount, r.currency,
                       r."exchangeRate", r.reference
                from jsonb_to_recordset(v_det) as r(id int4, "purchaseNo" text, "purchaseDate" date,
                                                    remarks text, amount numeric, currency text,
                                                    "exchangeRate" numeric, reference text);
            end if;

            v_det := o_corvanta_json_detalii(v_el, 'purchasePositions');
            if v_det is not null then
                delete from tirsa_fact_purchase_poz where invoice_id = v_id;
                insert into tirsa_fact_purchase_poz (invoice_id, id, purchase_id, description, base_price,
                                                     vat_percent, vat_value, amount, unit_no, room_type,
                                                     booking_id)
                select v_id, r.id, r."purchaseId", r.description, r."basePrice", r."vatPercent", r."vatValue",
                       r.amount, r."unitNo", r."roomType", r."bookingId"
                from jsonb_to_recordset(v_det) as r(id int4, "purchaseId" int4, description text,
                                                    "basePrice" numeric, "vatPercent" numeric,
                                                    "vatValue" numeric, amount numeric, "unitNo" int4,
                                                    "roomType" text, "bookingId" int4);
            end if;

            perform o_corvanta_err_sterge(v_id, 'Invoice');
            v_n := v_n + 1;
        exception when others then
            v_msg := case when sqlstate = 'P0001' then sqlerrm
                          else coalesce(o_corvanta_explica_factura(v_el), sqlerrm) end;
            perform o_corvanta_err(v_id, 'Invoice',
                format('Factura %s (id %s): %s', o_corvanta_citat(v_el ->> 'invoiceNo'),
                       coalesce(v_id::text, o_corvanta_citat(v_el ->> 'id')), v_msg));
        end;
    end loop;
    return v_n;
end $$;

-- Which member of an invoice or of its details has a value of the wrong type.
create function o_corvanta_explica_factura(pdoc jsonb)
returns text
language sql immutable as $$
    select coalesce(
        o_corvanta_camp_eronat(pdoc, array['invoiceDate:date', 'dueDate:date', 'amount:numeric',
                                           'exchangeRate:numeric', 'agencyId:int4']),
        o_corvanta_camp_eronat_lista(pdoc -> 'positions', 'positions',
            array['id:int4', 'basePrice:numeric', 'vatPercent:numeric', 'vatValue:numeric', 'amount:numeric',
                  'unitNo:int4', 'bookingId:int4']),
        o_corvanta_camp_eronat_lista(pdoc -> 'bookings', 'bookings',
            array['id:int4', 'agencyId:int4', 'startDate:date', 'endDate:date', 'adultNo:int4', 'childNo:int4',
                  'voucherDate:date', 'providerId:int4', 'isCancelled:bool']),
        o_corvanta_camp_eronat_lista(pdoc -> 'purchases', 'purchases',
            array['id:int4', 'purchaseDate:date', 'amount:numeric', 'exchangeRate:numeric']),
        o_corvanta_camp_eronat_lista(pdoc -> 'purchasePositions', 'purchasePositions',
            array['id:int4', 'purchaseId:int4', 'basePrice:numeric', 'vatPercent:numeric', 'vatValue:numeric',
                  'amount:numeric', 'unitNo:int4', 'bookingId:int4']))
$$;

-- GetOtherDocuments (document type 3 is a credit note):
-- {"documents": [{"id": 9001, "invoiceId": 5015, "documentDate": "...", "documentNo": "...",
--   "documentTypeId": 3, "remarks": "...", "amount": 120.00, "isDeleted": false,
--   "isAuto": false, "bookingId": 50151, "extra1": null, "userName": "...",
--   "createdDate": "..."}]}
-- Required: id, invoiceId (an invoice already imported), documentNo, documentDate,
-- documentTypeId, amount. The amount is what the document credits, as a positive number.
-- The credit notes are written afterwards by o_corvanta_scrie_factC_Rosu.
create function o_corvanta_get_other_doc(presponse text)
returns int4
language plpgsql as $$
declare
    v_lista   jsonb := o_corvanta_json_lista(presponse, 'o_corvanta_get_other_doc', 'documents');
    v_el      jsonb;
    v_id      int4;
    v_factura int4;
    v_msg     text;
    v_n       int4 := 0;
begin
    for v_el in select value from jsonb_array_elements(v_lista) loop
        v_id := null;
        begin
            v_id := o_corvanta_json_id(v_el, 'id');
            perform o_corvanta_json_cere(v_el, array['invoiceId', 'documentNo', 'documentDate', 'documentTypeId',
                                                     'amount']);
            v_factura := o_corvanta_json_id(v_el, 'invoiceId');
            if not exists (select 1 from tirsa_fact where id = v_factura) then
                raise exception 'factura cu id % nu a fost preluata', v_factura;
            end if;
            insert into tirsa_fact_other_doc (invoice_id, id, document_date, document_no, document_type_id, remarks,
                                              amount, is_deleted, is_auto, booking_id, extra1, user_tirsa,
                                              created_date)
            select v_factura, v_id, r."documentDate", r."documentNo", r."documentTypeId", r.remarks, r.amount,
                   r."isDeleted", r."isAuto", r."bookingId", r.extra1, r."userName", r."createdDate"
            from jsonb_to_record(v_el) as r("documentDate" date, "documentNo" text, "documentTypeId" int4,
                                            remarks text, amount numeric, "isDeleted" boolean, "isAuto" boolean,
                                            "bookingId" int4, extra1 text, "userName" text, "createdDate" date)
            on conflict (invoice_id, id) do update
                set document_date = excluded.document_date, document_no = excluded.document_no,
                    document_type_id = excluded.document_type_id, remarks = excluded.remarks,
                    amount = excluded.amount, is_deleted = excluded.is_deleted, is_auto = excluded.is_auto,
                    booking_id = excluded.booking_id, extra1 = excluded.extra1,
                    user_tirsa = excluded.user_tirsa, created_date = excluded.created_date;
            perform o_corvanta_err_sterge(v_id, 'OtherDocument');
            v_n := v_n + 1;
        exception when others then
            v_msg := case when sqlstate = 'P0001' then sqlerrm
                          else coalesce(o_corvanta_camp_eronat(v_el,
                                   array['documentDate:date', 'documentTypeId:int4', 'amount:numeric',
                                         'isDeleted:bool', 'isAuto:bool', 'bookingId:int4', 'createdDate:date']),
                               sqlerrm) end;
            perform o_corvanta_err(v_id, 'OtherDocument',
                format('Documentul %s (id %s): %s', o_corvanta_citat(v_el ->> 'documentNo'),
                       coalesce(v_id::text, o_corvanta_citat(v_el ->> 'id')), v_msg));
        end;
    end loop;
    return v_n;
end $$;
