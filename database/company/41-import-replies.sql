-- The import functions that store the booking platform's replies: each takes one reply
-- body whole, as text, and stores what the viewer shows. Samples of every reply are in
-- samples/ beside this file. The invoices reply is in 42-import-invoices.sql.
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
--
-- How a reply is stored (o_corvanta_preia): the body is parsed once, and a quick check over
-- the whole list (o_corvanta_..._una_cate_una) picks the documents that storing might refuse
-- or that share their id with another document of the reply. All the others are written
-- together by the writer of their kind (o_corvanta_stocheaza_...), one statement per table.
-- The picked ones are then taken one by one, in reply order, by the careful function of
-- their kind (o_corvanta_get_agency, ...): it checks the document step by step, writes it
-- through the same writer and records the reason of a refusal. Should writing the others
-- together fail after all, nothing of it stays and every document of the reply is taken the
-- careful way. The two ways store the same rows and record the same errors.
-- The functions that hold a whole reply in a variable plan their statements once for any
-- value (plan_cache_mode): a plan made for the value at hand would copy the reply several
-- times while planning each statement. The writers, called by o_corvanta_preia, inherit it.

-- Stores the documents of a reply's list plista of the kind ptip (their kind in
-- tirsa_ins_doc_err), those at the positions pune one by one and the others together, as
-- told above. pemitent is the importing user (invoices only). pverificat tells that pune
-- comes from checking each member; when it does not (the quick check of invoices leaves
-- their details to writing them), a failed writing together is followed by that check and
-- a second try before every document goes the careful way. Returns how many it stored.
create or replace function o_corvanta_preia(ptip text, pemitent text, plista jsonb, pune int4[], pverificat boolean)
returns int4
language plpgsql
set plan_cache_mode = force_generic_plan as $$
declare
    v_odata int4[];
    v_una   int4[];
    v_i     int4;
    v_n     int4 := 0;
begin
    loop
        select * into v_odata, v_una from o_corvanta_imparte(jsonb_array_length(plista), pune);
        begin
            case ptip
                when 'Agency' then perform o_corvanta_stocheaza_agentii(plista, v_odata);
                when 'Provider' then perform o_corvanta_stocheaza_furnizori(plista, v_odata);
                when 'Invoice' then perform o_corvanta_stocheaza_facturi(pemitent, plista, v_odata);
                when 'OtherDocument' then perform o_corvanta_stocheaza_documente(plista, v_odata);
            end case;
            v_n := cardinality(v_odata);
            exit;
        exception when others then
            if not pverificat and ptip = 'Invoice' then
                pune := pune || array(select o_corvanta_facturi_una_cate_una(plista, o_corvanta_facturi_date_rele(plista)));
                pverificat := true;
            else
                v_una := array(select generate_series(0, jsonb_array_length(plista) - 1));
                exit;
            end if;
        end;
    end loop;
    foreach v_i in array v_una loop
        v_n := v_n + case ptip
                         when 'Agency' then o_corvanta_get_agency(plista -> v_i)
                         when 'Provider' then o_corvanta_get_provider(plista -> v_i)
                         when 'Invoice' then o_corvanta_get_invoice(pemitent, plista -> v_i)
                         when 'OtherDocument' then o_corvanta_get_document(plista -> v_i)
                     end::int4;
    end loop;
    return v_n;
end $$;

-- GetAgencies: {"agencies": [{"id": 101, "parentId": 100, "name": "...", "fullName": "...",
--   "accountNo": "...", "city": "...", "country": "...", "phone": "...", "email": "..."}]}
-- Required: id. parentId may be null or name an agency not (yet) imported.
create or replace function o_corvanta_get_agencies(presponse text)
returns int4
language plpgsql
set plan_cache_mode = force_generic_plan as $$
declare
    v_coada boolean := o_corvanta_import_lock();  -- runs of the company queue here
    v_lista jsonb := o_corvanta_json_lista(presponse, 'o_corvanta_get_agencies', 'agencies', 'id', 'Agency');
begin
    return o_corvanta_preia('Agency', null, v_lista, array(select o_corvanta_agentii_una_cate_una(v_lista)), true);
end $$;

create or replace function o_corvanta_agentii_una_cate_una(plista jsonb)
returns setof int4
language sql immutable as $$
    select i
    from generate_series(0, jsonb_array_length(plista) - 1) as i
    where not coalesce(jsonb_typeof(plista -> i) = 'object'
                       and o_corvanta_ok_id(plista -> i -> 'id')
                       and o_corvanta_ok_int4(plista -> i -> 'parentId'), false)
    union
    select o_corvanta_id_repetat(plista, 'id')
$$;

-- Writes the agencies at positions ppoz of plista (upserted by their id).
create or replace function o_corvanta_stocheaza_agentii(plista jsonb, ppoz int4[])
returns void
language plpgsql as $$
begin
    insert into tirsa_agencies (id, parent_id, name, full_name, account_no, city, country, phone, email)
    select (plista -> i ->> 'id')::int4, r."parentId", r.name, r."fullName", r."accountNo", r.city, r.country,
           r.phone, r.email
    from unnest(ppoz) as i
    cross join lateral jsonb_to_record(plista -> i) as r("parentId" int4, name text, "fullName" text,
                                                        "accountNo" text, city text, country text, phone text,
                                                        email text)
    on conflict (id) do update
        set parent_id = excluded.parent_id, name = excluded.name, full_name = excluded.full_name,
            account_no = excluded.account_no, city = excluded.city, country = excluded.country,
            phone = excluded.phone, email = excluded.email;
    perform o_corvanta_err_toate(array(select (plista -> i ->> 'id')::int4 from unnest(ppoz) as i), 'Agency');
end $$;

-- One agency, the careful way: stored, or the reason it was not recorded. Returns whether
-- it was stored.
create or replace function o_corvanta_get_agency(pel jsonb)
returns boolean
language plpgsql as $$
declare
    v_id  int4;
    v_msg text;
begin
    v_id := o_corvanta_json_id(pel, 'id');
    perform o_corvanta_stocheaza_agentii(jsonb_build_array(pel), '{0}');
    return true;
exception when others then
    v_msg := case when sqlstate = 'P0001' then sqlerrm
                  else coalesce(o_corvanta_camp_eronat(pel, array['parentId:int4']), sqlerrm) end;
    perform o_corvanta_err(v_id, 'Agency',
        format('Agentia %s: %s', coalesce(v_id::text, o_corvanta_citat(pel ->> 'id')), v_msg));
    return false;
end $$;

-- GetProviders: {"providers": [{"providerId": 201, "providerCode": "...", "providerName": "...",
--   "providerType": "...", "accountNo": "...", "accountRef": "..."}]}
-- Required: providerId.
create or replace function o_corvanta_get_providers(presponse text)
returns int4
language plpgsql
set plan_cache_mode = force_generic_plan as $$
declare
    v_coada boolean := o_corvanta_import_lock();  -- runs of the company queue here
    v_lista jsonb := o_corvanta_json_lista(presponse, 'o_corvanta_get_providers', 'providers', 'providerId', 'Provider');
begin
    return o_corvanta_preia('Provider', null, v_lista, array(select o_corvanta_furnizori_una_cate_una(v_lista)),
                            true);
end $$;

create or replace function o_corvanta_furnizori_una_cate_una(plista jsonb)
returns setof int4
language sql immutable as $$
    select i
    from generate_series(0, jsonb_array_length(plista) - 1) as i
    where not coalesce(jsonb_typeof(plista -> i) = 'object' and o_corvanta_ok_id(plista -> i -> 'providerId'), false)
    union
    select o_corvanta_id_repetat(plista, 'providerId')
$$;

create or replace function o_corvanta_stocheaza_furnizori(plista jsonb, ppoz int4[])
returns void
language plpgsql as $$
begin
    insert into tirsa_providers (provider_id, provider_code, provider_name, provider_type, account_no, account_ref)
    select (plista -> i ->> 'providerId')::int4, r."providerCode", r."providerName", r."providerType",
           r."accountNo", r."accountRef"
    from unnest(ppoz) as i
    cross join lateral jsonb_to_record(plista -> i) as r("providerCode" text, "providerName" text,
                                                        "providerType" text, "accountNo" text, "accountRef" text)
    on conflict (provider_id) do update
        set provider_code = excluded.provider_code, provider_name = excluded.provider_name,
            provider_type = excluded.provider_type, account_no = excluded.account_no,
            account_ref = excluded.account_ref;
    perform o_corvanta_err_toate(array(select (plista -> i ->> 'providerId')::int4 from unnest(ppoz) as i),
                                 'Provider');
end $$;

create or replace function o_corvanta_get_provider(pel jsonb)
returns boolean
language plpgsql as $$
declare
    v_id int4;
begin
    v_id := o_corvanta_json_id(pel, 'providerId');
    perform o_corvanta_stocheaza_furnizori(jsonb_build_array(pel), '{0}');
    return true;
exception when others then
    perform o_corvanta_err(v_id, 'Provider',
        format('Furnizorul %s: %s', coalesce(v_id::text, o_corvanta_citat(pel ->> 'providerId')), sqlerrm));
    return false;
end $$;

-- GetOtherDocuments (document type 3 is a credit note):
-- {"documents": [{"id": 9001, "invoiceId": 5015, "documentDate": "...", "documentNo": "...",
--   "documentTypeId": 3, "remarks": "...", "amount": 120.00, "isDeleted": false,
--   "isAuto": false, "bookingId": 50151, "extra1": null, "userName": "...",
--   "createdDate": "..."}]}
-- Required: id, invoiceId (an invoice already imported), documentNo, documentDate,
-- documentTypeId, amount. The amount is what the document credits, as a positive number.
-- The credit notes are written afterwards by o_corvanta_scrie_factC_Rosu.
create or replace function o_corvanta_get_other_doc(presponse text)
returns int4
language plpgsql
set plan_cache_mode = force_generic_plan as $$
declare
    v_coada boolean := o_corvanta_import_lock();  -- runs of the company queue here
    v_lista jsonb := o_corvanta_json_lista(presponse, 'o_corvanta_get_other_doc', 'documents', 'id', 'OtherDocument');
begin
    return o_corvanta_preia('OtherDocument', null, v_lista,
                            array(select o_corvanta_documente_una_cate_una(v_lista,
                                                                           o_corvanta_documente_date_rele(v_lista))),
                            true);
end $$;

-- The date texts of the documents that do not convert.
create or replace function o_corvanta_documente_date_rele(plista jsonb)
returns text[]
language sql stable as $$
    select o_corvanta_date_rele(array(
        select distinct d
        from (select unnest(array[plista -> i ->> 'documentDate', plista -> i ->> 'createdDate']) as d
              from generate_series(0, jsonb_array_length(plista) - 1) as i) as x
        where d is not null))
$$;

create or replace function o_corvanta_documente_una_cate_una(plista jsonb, pdate_rele text[])
returns setof int4
language sql stable as $$
    select d.i
    from (select i, plista -> i as el from generate_series(0, jsonb_array_length(plista) - 1) as i offset 0) as d
    where not coalesce(jsonb_typeof(d.el) = 'object'
               and o_corvanta_ok_id(d.el -> 'id')
               and d.el ->> 'documentNo' is not null and d.el ->> 'documentDate' is not null
               and d.el ->> 'documentTypeId' is not null and d.el ->> 'amount' is not null
               and o_corvanta_ok_id(d.el -> 'invoiceId')
               and o_corvanta_ok_data(d.el ->> 'documentDate', pdate_rele)
               and o_corvanta_ok_data(d.el ->> 'createdDate', pdate_rele)
               and o_corvanta_ok_int4(d.el -> 'documentTypeId') and o_corvanta_ok_numeric(d.el -> 'amount')
               and o_corvanta_ok_bool(d.el -> 'isDeleted') and o_corvanta_ok_bool(d.el -> 'isAuto')
               and o_corvanta_ok_int4(d.el -> 'bookingId')
               and case when o_corvanta_ok_id(d.el -> 'invoiceId')
                        then exists (select 1 from tirsa_fact t where t.id = (d.el ->> 'invoiceId')::int4) end, false)
    union
    select o_corvanta_id_repetat(plista, 'id')
$$;

-- Writes the other documents at positions ppoz of plista (upserted by invoice and id); the
-- credit notes' step reads them next.
create or replace function o_corvanta_stocheaza_documente(plista jsonb, ppoz int4[])
returns void
language plpgsql as $$
begin
    insert into tirsa_fact_other_doc (invoice_id, id, document_date, document_no, document_type_id, remarks,
                                      amount, is_deleted, is_auto, booking_id, extra1, user_tirsa, created_date)
    select (plista -> i ->> 'invoiceId')::int4, (plista -> i ->> 'id')::int4, r."documentDate", r."documentNo",
           r."documentTypeId", r.remarks, r.amount, r."isDeleted", r."isAuto", r."bookingId", r.extra1,
           r."userName", r."createdDate"
    from unnest(ppoz) as i
    cross join lateral jsonb_to_record(plista -> i) as r("documentDate" date, "documentNo" text,
                                                        "documentTypeId" int4, remarks text, amount numeric,
                                                        "isDeleted" boolean, "isAuto" boolean, "bookingId" int4,
                                                        extra1 text, "userName" text, "createdDate" date)
    on conflict (invoice_id, id) do update
        set document_date = excluded.document_date, document_no = excluded.document_no,
            document_type_id = excluded.document_type_id, remarks = excluded.remarks,
            amount = excluded.amount, is_deleted = excluded.is_deleted, is_auto = excluded.is_auto,
            booking_id = excluded.booking_id, extra1 = excluded.extra1,
            user_tirsa = excluded.user_tirsa, created_date = excluded.created_date;
    perform o_corvanta_err_toate(array(select (plista -> i ->> 'id')::int4 from unnest(ppoz) as i), 'OtherDocument');
    perform o_corvanta_analizeaza('tirsa_fact_other_doc', cardinality(ppoz), '{invoice_id, id, document_type_id}');
end $$;

create or replace function o_corvanta_get_document(pel jsonb)
returns boolean
language plpgsql as $$
declare
    v_id      int4;
    v_factura int4;
    v_msg     text;
begin
    v_id := o_corvanta_json_id(pel, 'id');
    perform o_corvanta_json_cere(pel, array['invoiceId', 'documentNo', 'documentDate', 'documentTypeId', 'amount']);
    v_factura := o_corvanta_json_id(pel, 'invoiceId');
    if not exists (select 1 from tirsa_fact where id = v_factura) then
        raise exception 'factura cu id % nu a fost preluata', v_factura;
    end if;
    perform o_corvanta_stocheaza_documente(jsonb_build_array(pel), '{0}');
    return true;
exception when others then
    v_msg := case when sqlstate = 'P0001' then sqlerrm
                  else coalesce(o_corvanta_camp_eronat(pel,
                           array['documentDate:date', 'documentTypeId:int4', 'amount:numeric',
                                 'isDeleted:bool', 'isAuto:bool', 'bookingId:int4', 'createdDate:date']),
                       sqlerrm) end;
    perform o_corvanta_err(v_id, 'OtherDocument',
        format('Documentul %s (id %s): %s', o_corvanta_citat(pel ->> 'documentNo'),
               coalesce(v_id::text, o_corvanta_citat(pel ->> 'id')), v_msg));
    return false;
end $$;
