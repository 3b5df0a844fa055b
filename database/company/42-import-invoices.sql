-- The import function of the invoices reply, stored the way 41-import-replies.sql tells:
-- a quick check of the whole list, the invoices that pass it written together (one
-- statement per table), the others one by one by o_corvanta_get_invoice. Both ways write
-- each table through the same function (o_corvanta_stocheaza_...), for the invoices at the
-- given positions of a list.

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
create or replace function o_corvanta_get_invoices(pemitent text, presponse text)
returns int4
language plpgsql
set plan_cache_mode = force_generic_plan as $$
declare
    v_coada     boolean := o_corvanta_import_lock();  -- runs of the company queue here
    v_lista     jsonb := o_corvanta_json_lista(presponse, 'o_corvanta_get_invoices', 'invoices', 'id', 'Invoice');
    v_una       int4[];
    v_verificat boolean := true;
begin
    if coalesce(pemitent, '') = '' then
        raise exception 'o_corvanta_get_invoices: utilizatorul (pemitent) lipseste';
    end if;
    if length(pemitent) > 50 then  -- longer than tirsa_fact.emitent: each invoice fails on its own
        v_una := array(select generate_series(0, jsonb_array_length(v_lista) - 1));
    else
        begin
            v_una := array(select o_corvanta_facturi_una_cate_una_rapid(v_lista));
            v_verificat := false;
        exception when others then  -- a value that does not convert: look for it member by member
            v_una := array(select o_corvanta_facturi_una_cate_una(v_lista, o_corvanta_facturi_date_rele(v_lista)));
        end;
    end if;
    return o_corvanta_preia('Invoice', pemitent, v_lista, v_una, v_verificat);
end $$;

-- The invoices at positions ppoz of plista, written together: none of them may fail. Each
-- table is analysed once it holds the new rows: the next steps join it, and the invoices taken
-- one by one after these replace their details by invoice_id.
create or replace function o_corvanta_stocheaza_facturi(pemitent text, plista jsonb, ppoz int4[])
returns void
language plpgsql as $$
begin
    perform o_corvanta_analizeaza('tirsa_fact', o_corvanta_stocheaza_factura(pemitent, plista, ppoz),
                                  '{id, agency_id}');
    perform o_corvanta_analizeaza('tirsa_fact_poz', o_corvanta_stocheaza_poz(plista, ppoz), '{invoice_id}');
    perform o_corvanta_analizeaza('tirsa_fact_booking', o_corvanta_stocheaza_rezervari(plista, ppoz), '{invoice_id}');
    perform o_corvanta_analizeaza('tirsa_fact_purchase', o_corvanta_stocheaza_achizitii(plista, ppoz), '{invoice_id}');
    perform o_corvanta_analizeaza('tirsa_fact_purchase_poz', o_corvanta_stocheaza_poz_achizitii(plista, ppoz),
                                  '{invoice_id}');
    perform o_corvanta_err_toate(array(select (plista #>> array[i::text, 'id'])::int4 from unnest(ppoz) as i),
                                 'Invoice');
end $$;

-- One invoice, the careful way, step by step as the message of a refusal names the first
-- fault met: stored whole, or the reason it was not recorded. Returns whether it was stored.
create or replace function o_corvanta_get_invoice(pemitent text, pel jsonb)
returns boolean
language plpgsql as $$
declare
    v_lista jsonb := jsonb_build_array(pel);
    v_id    int4;
    v_msg   text;
begin
    v_id := o_corvanta_json_id(pel, 'id');
    perform o_corvanta_json_cere(pel, array['invoiceNo', 'invoiceDate', 'amount', 'currency', 'agencyId']);
    perform o_corvanta_stocheaza_factura(pemitent, v_lista, '{0}');
    perform o_corvanta_json_detalii(pel, 'positions');
    perform o_corvanta_stocheaza_poz(v_lista, '{0}');
    perform o_corvanta_json_detalii(pel, 'bookings');
    perform o_corvanta_stocheaza_rezervari(v_lista, '{0}');
    perform o_corvanta_json_detalii(pel, 'purchases');
    perform o_corvanta_stocheaza_achizitii(v_lista, '{0}');
    perform o_corvanta_json_detalii(pel, 'purchasePositions');
    perform o_corvanta_stocheaza_poz_achizitii(v_lista, '{0}');
    perform o_corvanta_err_sterge(v_id, 'Invoice');
    return true;
exception when others then
    v_msg := case when sqlstate = 'P0001' then sqlerrm
                  else coalesce(o_corvanta_explica_factura(pel), sqlerrm) end;
    perform o_corvanta_err(v_id, 'Invoice',
        format('Factura %s (id %s): %s', o_corvanta_citat(pel ->> 'invoiceNo'),
               coalesce(v_id::text, o_corvanta_citat(pel ->> 'id')), v_msg));
    return false;
end $$;

-- Which member of an invoice or of its details has a value of the wrong type.
create or replace function o_corvanta_explica_factura(pdoc jsonb)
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

-- The date texts of the invoices and of their details that do not convert.
create or replace function o_corvanta_facturi_date_rele(plista jsonb)
returns text[]
language sql stable as $$
    select o_corvanta_date_rele(array(
        select distinct d
        from (select unnest(array[f.el ->> 'invoiceDate', f.el ->> 'dueDate']) as d
              from (select plista -> i as el from generate_series(0, jsonb_array_length(plista) - 1) as i offset 0) as f
              union all
              select unnest(array[b.el ->> 'startDate', b.el ->> 'endDate', b.el ->> 'voucherDate'])
              from (select jsonb_array_elements(o_corvanta_lista(plista, i, 'bookings')) as el
                    from generate_series(0, jsonb_array_length(plista) - 1) as i) as b
              union all
              select p.el ->> 'purchaseDate'
              from (select jsonb_array_elements(o_corvanta_lista(plista, i, 'purchases')) as el
                    from generate_series(0, jsonb_array_length(plista) - 1) as i) as p) as x
        where d is not null))
$$;

-- The same, quickly, for a reply whose values all convert (nearly always): each invoice is
-- converted as its writer converts it, and the call fails at the first value that does not
-- convert; o_corvanta_get_invoices then asks o_corvanta_facturi_una_cate_una, which looks at
-- each member. Left here: invoices without a required member or with a list that is not one,
-- and those whose id another invoice has too. The details are left to writing them: a detail
-- that does not store fails the writing together (see o_corvanta_preia).
create or replace function o_corvanta_facturi_una_cate_una_rapid(plista jsonb)
returns setof int4
language sql stable as $$
    select f.i
    from generate_series(0, jsonb_array_length(plista) - 1) as f(i)
    cross join lateral jsonb_to_record(plista -> f.i)
        as r(id int4, "invoiceNo" text, "invoiceDate" date, "dueDate" date, amount numeric, currency text,
             "exchangeRate" numeric, "agencyId" int4, positions jsonb, bookings jsonb, purchases jsonb,
             "purchasePositions" jsonb)
    where not coalesce(r.id is not null and r."invoiceNo" is not null and r."invoiceDate" is not null
                       and r.amount is not null and r.currency is not null and r."agencyId" is not null
                       and o_corvanta_ok_lista(r.positions) and o_corvanta_ok_lista(r.bookings)
                       and o_corvanta_ok_lista(r.purchases) and o_corvanta_ok_lista(r."purchasePositions"), false)
    union
    select o_corvanta_id_repetat(plista, 'id')
$$;

-- The invoices that go one by one: see o_corvanta_ok_numeric. Besides its own members, an
-- invoice's detail lists must hold objects with distinct ids and values that store. Each
-- member is read once into a column of the inner query and checked there.
create or replace function o_corvanta_facturi_una_cate_una(plista jsonb, pdate_rele text[])
returns setof int4
language sql stable as $$
    select f.i
    from (select x.i, jsonb_typeof(x.el) as tip, x.el -> 'id' as id, x.el ->> 'invoiceNo' as nr,
                 x.el ->> 'invoiceDate' as data, x.el ->> 'dueDate' as scadenta, x.el -> 'amount' as suma,
                 x.el ->> 'currency' as moneda, x.el -> 'exchangeRate' as curs, x.el -> 'agencyId' as agentie,
                 x.el -> 'positions' as l1, x.el -> 'bookings' as l2, x.el -> 'purchases' as l3,
                 x.el -> 'purchasePositions' as l4
          from (select i, plista -> i as el from generate_series(0, jsonb_array_length(plista) - 1) as i offset 0) as x
          offset 0) as f
    where not coalesce(f.tip = 'object' and o_corvanta_ok_id(f.id) and f.nr is not null and f.moneda is not null
               and f.data is not null and o_corvanta_ok_data(f.data, pdate_rele)
               and o_corvanta_ok_data(f.scadenta, pdate_rele)
               and jsonb_typeof(f.suma) = 'number' and o_corvanta_ok_numeric(f.curs) and o_corvanta_ok_id(f.agentie)
               and o_corvanta_ok_lista(f.l1) and o_corvanta_ok_lista(f.l2)
               and o_corvanta_ok_lista(f.l3) and o_corvanta_ok_lista(f.l4), false)
    union
    select o_corvanta_id_repetat(plista, 'id')
    union
    select d.i
    from (select x.i, jsonb_typeof(x.el) as tip, x.el -> 'id' as id, x.el -> 'basePrice' as pret,
                 x.el -> 'vatPercent' as tva_proc, x.el -> 'vatValue' as tva, x.el -> 'amount' as suma,
                 x.el -> 'unitNo' as unitati, x.el -> 'bookingId' as rezervare
          from (select i, jsonb_array_elements(o_corvanta_lista(plista, i, 'positions')) as el
                from generate_series(0, jsonb_array_length(plista) - 1) as i) as x
          offset 0) as d
    group by d.i, d.id
    having count(*) > 1
        or not bool_and(coalesce(d.tip = 'object' and o_corvanta_ok_id(d.id)
                        and o_corvanta_ok_numeric(d.pret) and o_corvanta_ok_numeric(d.tva_proc)
                        and o_corvanta_ok_numeric(d.tva) and o_corvanta_ok_numeric(d.suma)
                        and o_corvanta_ok_int4(d.unitati) and o_corvanta_ok_int4(d.rezervare), false))
    union
    select d.i
    from (select x.i, jsonb_typeof(x.el) as tip, x.el -> 'id' as id, x.el -> 'agencyId' as agentie,
                 x.el ->> 'startDate' as inceput, x.el ->> 'endDate' as sfarsit, x.el -> 'adultNo' as adulti,
                 x.el -> 'childNo' as copii, x.el ->> 'voucherDate' as data_voucher,
                 x.el -> 'providerId' as furnizor, x.el -> 'isCancelled' as anulata
          from (select i, jsonb_array_elements(o_corvanta_lista(plista, i, 'bookings')) as el
                from generate_series(0, jsonb_array_length(plista) - 1) as i) as x
          offset 0) as d
    group by d.i, d.id
    having count(*) > 1
        or not bool_and(coalesce(d.tip = 'object' and o_corvanta_ok_id(d.id) and o_corvanta_ok_int4(d.agentie)
                        and o_corvanta_ok_data(d.inceput, pdate_rele) and o_corvanta_ok_data(d.sfarsit, pdate_rele)
                        and o_corvanta_ok_int4(d.adulti) and o_corvanta_ok_int4(d.copii)
                        and o_corvanta_ok_data(d.data_voucher, pdate_rele) and o_corvanta_ok_int4(d.furnizor)
                        and o_corvanta_ok_bool(d.anulata), false))
    union
    select d.i
    from (select x.i, jsonb_typeof(x.el) as tip, x.el -> 'id' as id, x.el ->> 'purchaseDate' as data,
                 x.el -> 'amount' as suma, x.el -> 'exchangeRate' as curs
          from (select i, jsonb_array_elements(o_corvanta_lista(plista, i, 'purchases')) as el
                from generate_series(0, jsonb_array_length(plista) - 1) as i) as x
          offset 0) as d
    group by d.i, d.id
    having count(*) > 1
        or not bool_and(coalesce(d.tip = 'object' and o_corvanta_ok_id(d.id) and o_corvanta_ok_data(d.data, pdate_rele)
                        and o_corvanta_ok_numeric(d.suma) and o_corvanta_ok_numeric(d.curs), false))
    union
    select d.i
    from (select x.i, jsonb_typeof(x.el) as tip, x.el -> 'id' as id, x.el -> 'purchaseId' as achizitie,
                 x.el -> 'basePrice' as pret, x.el -> 'vatPercent' as tva_proc, x.el -> 'vatValue' as tva,
                 x.el -> 'amount' as suma, x.el -> 'unitNo' as unitati, x.el -> 'bookingId' as rezervare
          from (select i, jsonb_array_elements(o_corvanta_lista(plista, i, 'purchasePositions')) as el
                from generate_series(0, jsonb_array_length(plista) - 1) as i) as x
          offset 0) as d
    group by d.i, d.id
    having count(*) > 1
        or not bool_and(coalesce(d.tip = 'object' and o_corvanta_ok_id(d.id) and o_corvanta_ok_int4(d.achizitie)
                        and o_corvanta_ok_numeric(d.pret) and o_corvanta_ok_numeric(d.tva_proc)
                        and o_corvanta_ok_numeric(d.tva) and o_corvanta_ok_numeric(d.suma)
                        and o_corvanta_ok_int4(d.unitati) and o_corvanta_ok_int4(d.rezervare), false))
$$;

-- The ids of the invoices at positions ppoz of plista that hold the member pmembru.
create or replace function o_corvanta_facturi_cu(plista jsonb, ppoz int4[], pmembru text)
returns int4[]
language sql immutable as $$
    select array(select (plista #>> array[i::text, 'id'])::int4 from unnest(ppoz) as i
                 where plista #> array[i::text, pmembru] is not null)
$$;

-- Writing the invoices at positions ppoz of plista, table by table; each returns how many
-- rows it wrote. An invoice is upserted by its id, with pemitent as the importing user.
create or replace function o_corvanta_stocheaza_factura(pemitent text, plista jsonb, ppoz int4[])
returns int8
language plpgsql as $$
declare
    v_n int8;
begin
    insert into tirsa_fact (id, invoice_date, due_date, invoice_no, amount, currency, exchange_rate,
                            remarks, reference, agency_id, emitent)
    select (f.el ->> 'id')::int4, r."invoiceDate", r."dueDate", r."invoiceNo", r.amount, r.currency,
           r."exchangeRate", r.remarks, r.reference, r."agencyId", pemitent
    from (select plista -> i as el from unnest(ppoz) as i offset 0) as f
    cross join lateral jsonb_to_record(f.el) as r("invoiceDate" date, "dueDate" date, "invoiceNo" text,
                                                  amount numeric, currency text, "exchangeRate" numeric,
                                                  remarks text, reference text, "agencyId" int4)
    on conflict (id) do update
        set invoice_date = excluded.invoice_date, due_date = excluded.due_date,
            invoice_no = excluded.invoice_no, amount = excluded.amount, currency = excluded.currency,
            exchange_rate = excluded.exchange_rate, remarks = excluded.remarks,
            reference = excluded.reference, agency_id = excluded.agency_id,
            emitent = excluded.emitent, data_import = localtimestamp;
    get diagnostics v_n = row_count;
    return v_n;
end $$;

-- A detail list that an invoice holds replaces the stored one (null: by none); an absent
-- list leaves it as it is.
create or replace function o_corvanta_stocheaza_poz(plista jsonb, ppoz int4[])
returns int8
language plpgsql as $$
declare
    v_cu int4[];
    v_n  int8;
begin
    v_cu := o_corvanta_facturi_cu(plista, ppoz, 'positions');
    delete from tirsa_fact_poz where invoice_id = any(v_cu);
    insert into tirsa_fact_poz (invoice_id, id, description, base_price, vat_percent, vat_value,
                                vat_code, amount, unit_no, room_type, booking_id)
    select f.id, r.id, r.description, r."basePrice", r."vatPercent",
           r."vatValue", r."vatCode", r.amount, r."unitNo", r."roomType", r."bookingId"
    from (select (plista #>> array[i::text, 'id'])::int4 as id, plista #> array[i::text, 'positions'] as lista
          from unnest(ppoz) as i
          offset 0) as f
    cross join lateral jsonb_to_recordset(case when jsonb_typeof(f.lista) = 'array' then f.lista end)
        as r(id int4, description text, "basePrice" numeric, "vatPercent" numeric, "vatValue" numeric,
             "vatCode" text, amount numeric, "unitNo" int4, "roomType" text, "bookingId" int4);
    get diagnostics v_n = row_count;
    return v_n;
end $$;

create or replace function o_corvanta_stocheaza_rezervari(plista jsonb, ppoz int4[])
returns int8
language plpgsql as $$
declare
    v_cu int4[];
    v_n  int8;
begin
    v_cu := o_corvanta_facturi_cu(plista, ppoz, 'bookings');
    delete from tirsa_fact_booking where invoice_id = any(v_cu);
    insert into tirsa_fact_booking (invoice_id, id, booking_ref, provider_ref, agency_reference,
                                    group_reference, payment_mode, account_number, agency_id,
                                    agency_name, agency_agent, root_agent, item_name, start_date,
                                    end_date, leader_name, pax_names, country_name, city_name,
                                    meal_type, adult_no, child_no, voucher_no, voucher_date,
                                    service_type_id, service_type, provider_id, provider_code,
                                    provider_name, provider_type, real_supplier_id,
                                    real_supplier_code, real_supplier, ok_to_buy_reference,
                                    is_cancelled, office_code, office_name)
    select f.id, r.id, r."bookingRef", r."providerRef", r."agencyReference",
           r."groupReference", r."paymentMode", r."accountNumber", r."agencyId", r."agencyName", r."agencyAgent",
           r."rootAgent", r."itemName", r."startDate", r."endDate", r."leaderName", r."paxNames",
           r."countryName", r."cityName", r."mealType", r."adultNo", r."childNo", r."voucherNo",
           r."voucherDate", r."serviceTypeId", r."serviceType", r."providerId", r."providerCode",
           r."providerName", r."providerType", r."realSupplierId", r."realSupplierCode",
           r."realSupplier", r."okToBuyReference", r."isCancelled", r."officeCode", r."officeName"
    from (select (plista #>> array[i::text, 'id'])::int4 as id, plista #> array[i::text, 'bookings'] as lista
          from unnest(ppoz) as i
          offset 0) as f
    cross join lateral jsonb_to_recordset(case when jsonb_typeof(f.lista) = 'array' then f.lista end)
        as r(id int4, "bookingRef" text, "providerRef" text, "agencyReference" text, "groupReference" text,
             "paymentMode" text, "accountNumber" text, "agencyId" int4, "agencyName" text, "agencyAgent" text,
             "rootAgent" text, "itemName" text, "startDate" date, "endDate" date, "leaderName" text,
             "paxNames" text, "countryName" text, "cityName" text, "mealType" text, "adultNo" int4,
             "childNo" int4, "voucherNo" text, "voucherDate" date, "serviceTypeId" text, "serviceType" text,
             "providerId" int4, "providerCode" text, "providerName" text, "providerType" text,
             "realSupplierId" text, "realSupplierCode" text, "realSupplier" text, "okToBuyReference" text,
             "isCancelled" boolean, "officeCode" text, "officeName" text);
    get diagnostics v_n = row_count;
    return v_n;
end $$;

create or replace function o_corvanta_stocheaza_achizitii(plista jsonb, ppoz int4[])
returns int8
language plpgsql as $$
declare
    v_cu int4[];
    v_n  int8;
begin
    v_cu := o_corvanta_facturi_cu(plista, ppoz, 'purchases');
    delete from tirsa_fact_purchase where invoice_id = any(v_cu);
    insert into tirsa_fact_purchase (invoice_id, id, purchase_no, purchase_date, remarks, amount,
                                     currency, exchange_rate, reference)
    select f.id, r.id, r."purchaseNo", r."purchaseDate", r.remarks, r.amount,
           r.currency, r."exchangeRate", r.reference
    from (select (plista #>> array[i::text, 'id'])::int4 as id, plista #> array[i::text, 'purchases'] as lista
          from unnest(ppoz) as i
          offset 0) as f
    cross join lateral jsonb_to_recordset(case when jsonb_typeof(f.lista) = 'array' then f.lista end)
        as r(id int4, "purchaseNo" text, "purchaseDate" date, remarks text, amount numeric, currency text,
             "exchangeRate" numeric, reference text);
    get diagnostics v_n = row_count;
    return v_n;
end $$;

create or replace function o_corvanta_stocheaza_poz_achizitii(plista jsonb, ppoz int4[])
returns int8
language plpgsql as $$
declare
    v_cu int4[];
    v_n  int8;
begin
    v_cu := o_corvanta_facturi_cu(plista, ppoz, 'purchasePositions');
    delete from tirsa_fact_purchase_poz where invoice_id = any(v_cu);
    insert into tirsa_fact_purchase_poz (invoice_id, id, purchase_id, description, base_price,
                                         vat_percent, vat_value, amount, unit_no, room_type, booking_id)
    select f.id, r.id, r."purchaseId", r.description, r."basePrice",
           r."vatPercent", r."vatValue", r.amount, r."unitNo", r."roomType", r."bookingId"
    from (select (plista #>> array[i::text, 'id'])::int4 as id, plista #> array[i::text, 'purchasePositions'] as lista
          from unnest(ppoz) as i
          offset 0) as f
    cross join lateral jsonb_to_recordset(case when jsonb_typeof(f.lista) = 'array' then f.lista end)
        as r(id int4, "purchaseId" int4, description text, "basePrice" numeric, "vatPercent" numeric,
             "vatValue" numeric, amount numeric, "unitNo" int4, "roomType" text, "bookingId" int4);
    get diagnostics v_n = row_count;
    return v_n;
end $$;
