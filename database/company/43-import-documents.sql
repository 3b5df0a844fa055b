-- The import functions that turn the stored invoices and credit notes into the company's
-- sales documents (doc_com, see 30-sales-tables.sql), and the removal of an imported
-- invoice. A document that cannot be written is recorded in tirsa_ins_doc_err (kind
-- 'FactCI' for an invoice, 'FactCI rosu' for a credit note, id_doc the platform id) and
-- the others are written; it is tried again at the next import.

-- The booking file of an imported invoice that has bookings.
create or replace function o_corvanta_com_int(pinvoice_id int4)
returns varchar(25)
language sql immutable as $$
    select ('TIRSA-' || pinvoice_id)::varchar(25)
$$;

-- An imported invoice whose document is missing or out of date, with what its document
-- would be: the currency upper-cased, the rate rounded (1 for RON), the amount rounded, the
-- agency (agentie) and its partner when they exist, the document (doc_id) when there is one,
-- its currency (moneda_veche) when it would change although the document has collections or
-- credit notes, whose amounts are in that currency;
-- why it cannot be written (eroare, null when it can), and whether it can be written together
-- with the others (sigura: its error is known, or every value fits its column of doc_com).
set client_min_messages = warning;  -- the functions that use the types are made again below
drop type if exists o_corvanta_factc cascade;
drop type if exists o_corvanta_factc_rosu cascade;
reset client_min_messages;
create type o_corvanta_factc as (
    id           int4,
    invoice_no   text,
    invoice_date date,
    due_date     date,
    agency_id    int4,
    moneda       text,
    curs         numeric,
    val_mon      numeric,
    agentie      int4,
    partener     varchar(100),
    doc_id       int4,
    com_int      varchar(25),
    moneda_veche varchar(3),
    eroare       text,
    sigura       boolean
);

-- Messages name a missing value as "<NULL>", as an exception raised with it would.
create or replace function o_corvanta_factc_eroare(pagency_id int4, pagentie int4, ppartener text, pinvoice_no text,
                                                   pmoneda text, pcurs numeric, pmoneda_veche text)
returns text
language sql immutable as $$
    select case when pagentie is null
                    then format('agentia %s nu a fost preluata', coalesce(pagency_id::text, '<NULL>'))
                when ppartener is null
                    then format('Agentia %s nu are partener asociat (partener.tirsa_agency_id)', pagency_id)
                when length(pinvoice_no) > 15
                    then 'numarul facturii are peste 15 caractere'
                when length(pmoneda) <> 3
                    then format('moneda %s nu este un cod de 3 litere', o_corvanta_citat(pmoneda))
                when pcurs is null or pcurs <= 0
                    then format('cursul de schimb al monedei %s lipseste sau nu este pozitiv',
                                coalesce(pmoneda, '<NULL>'))
                when pmoneda_veche is not null
                    then format('moneda documentului nu poate deveni %s: documentul are incasari sau stornari in %s',
                                pmoneda, pmoneda_veche)
           end
$$;

set client_min_messages = warning;  -- made with six parameters by earlier versions
drop function if exists o_corvanta_factc_eroare(int4, int4, text, text, text, numeric);
reset client_min_messages;

create or replace function o_corvanta_facturi_de_scris(pemitent text)
returns setof o_corvanta_factc
language sql stable as $$
    select e.*,
           coalesce(e.eroare is not null
                    or (length(pemitent) <= 50 and e.invoice_no is not null and e.invoice_date is not null
                        and e.moneda is not null and e.curs < 1e8 and abs(e.val_mon) < 1e16), false)
    from (select r.*, o_corvanta_factc_eroare(r.agency_id, r.agentie, r.partener, r.invoice_no, r.moneda, r.curs,
                                              r.moneda_veche) as eroare
          from (select t.id, t.invoice_no, t.invoice_date, t.due_date, t.agency_id, upper(t.currency) as moneda,
                       case when upper(t.currency) = 'RON' then 1 else round(t.exchange_rate, 4) end as curs,
                       round(t.amount, 2) as val_mon, a.id as agentie, p.partener, d.id as doc_id, ci.com_int,
                       case when d.id is not null and d.moneda is distinct from upper(t.currency)
                                 and (exists (select 1 from incasare i where i.doc_com_id = d.id)
                                      or exists (select 1 from doc_com s where s.doc_com_storno_id = d.id))
                            then d.moneda end as moneda_veche
                from tirsa_fact t
                left join tirsa_agencies a on a.id = t.agency_id
                left join partener p on p.tirsa_agency_id = t.agency_id
                left join doc_com d on d.tirsa_fact_id = t.id and d.tirsa_other_doc_id is null
                cross join lateral (
                    select case when exists (select 1 from tirsa_fact_booking b where b.invoice_id = t.id)
                                then o_corvanta_com_int(t.id) end as com_int
                ) ci
                where d.id is null
                   or (d.nr_doc, d.data_doc, d.data_scadenta, d.moneda, d.curs, d.val_mon, d.partener)
                      is distinct from
                      (t.invoice_no, t.invoice_date, t.due_date, upper(t.currency),
                       case when upper(t.currency) = 'RON' then 1 else round(t.exchange_rate, 4) end,
                       round(t.amount, 2), p.partener)
                   or (d.com_int is null and ci.com_int is not null)
                offset 0) as r
          offset 0) as e
$$;

create or replace function o_corvanta_factc_mesaj(f o_corvanta_factc, pmsg text)
returns text
language sql immutable as $$
    select case when pmsg is not null
                then format('Factura %s (id %s): %s', o_corvanta_citat(f.invoice_no), f.id, pmsg) end
$$;

-- A stored credit note whose document is missing, out of date or to be removed (sters),
-- with its invoice's document (fact_doc, with the values the credit note takes from it)
-- and what writing it together with the others must know: whether money was collected on
-- its document (incasata), whether another document credits that one (stornata), whether
-- the invoice's document is itself a credit note (fact_stornata), whether another credit
-- note to write has its id (repetata); why it cannot be written (eroare), and whether it
-- can be written together with the others (sigura).
create type o_corvanta_factc_rosu as (
    invoice_id    int4,
    id            int4,
    document_no   text,
    document_date date,
    val_mon       numeric,
    sters         boolean,
    fact_doc      int4,
    partener      varchar(100),
    moneda        varchar(3),
    curs          numeric(12, 4),
    data_scadenta date,
    com_int       varchar(25),
    doc_id        int4,
    incasata      boolean,
    stornata      boolean,
    fact_stornata boolean,
    repetata      boolean,
    eroare        text,
    sigura        boolean
);

create or replace function o_corvanta_factc_rosu_eroare(psters boolean, pincasata boolean, pinvoice_id int4, pfact_doc int4,
                                             pdocument_no text)
returns text
language sql immutable as $$
    select case when psters
                    then case when pincasata then 'a fost anulata pe platforma, dar documentul ei are incasari' end
                when pfact_doc is null
                    then format('factura cu id %s nu are document scris (vezi eroarea ei FactCI)', pinvoice_id)
                when length(pdocument_no) > 15
                    then 'numarul documentului are peste 15 caractere'
           end
$$;

create or replace function o_corvanta_factc_rosu_mesaj(o o_corvanta_factc_rosu, pmsg text)
returns text
language sql immutable as $$
    select case when pmsg is not null
                then format('Factura in rosu %s (id %s, factura %s): %s', o_corvanta_citat(o.document_no), o.id,
                            o.invoice_id, pmsg) end
$$;

create or replace function o_corvanta_facturi_rosu_de_scris(pemitent text)
returns setof o_corvanta_factc_rosu
language sql stable as $$
    select e.*,
           not e.repetata
           and coalesce(e.eroare is not null
                        or (e.sters and not e.stornata)
                        or (not e.sters and length(pemitent) <= 50 and e.document_no is not null
                            and e.document_date is not null and abs(e.val_mon) < 1e16 and not e.fact_stornata),
                        false)
    from (select r.*, o_corvanta_factc_rosu_eroare(r.sters, r.incasata, r.invoice_id, r.fact_doc, r.document_no) as eroare
          from (select x.invoice_id, x.id, x.document_no, x.document_date, -round(x.amount, 2) as val_mon,
                       coalesce(x.is_deleted, false) as sters,
                       d.id as fact_doc, d.partener, d.moneda, d.curs, d.data_scadenta, d.com_int,
                       c.id as doc_id,
                       exists (select 1 from incasare i where i.doc_com_id = c.id) as incasata,
                       exists (select 1 from doc_com s where s.doc_com_storno_id = c.id) as stornata,
                       d.doc_com_storno_id is not null as fact_stornata,
                       count(*) over (partition by x.id) > 1 as repetata
                from tirsa_fact_other_doc x
                left join doc_com d on d.tirsa_fact_id = x.invoice_id and d.tirsa_other_doc_id is null
                left join doc_com c on c.tirsa_fact_id = x.invoice_id and c.tirsa_other_doc_id = x.id
                where x.document_type_id = 3
                  and case when coalesce(x.is_deleted, false) then c.id is not null
                           else c.id is null
                                or (c.nr_doc, c.data_doc, c.val_mon, c.partener, c.moneda, c.curs, c.data_scadenta,
                                    c.com_int, c.doc_com_storno_id)
                                   is distinct from
                                   (x.document_no, x.document_date, -round(x.amount, 2), d.partener, d.moneda, d.curs,
                                    d.data_scadenta, d.com_int, d.id) end
                offset 0) as r
          offset 0) as e
$$;

-- Writes the documents of the invoices pf that have no error: a new document for an invoice
-- without one, and the changed values into the document of one that has it. The credit notes
-- of a document that changes partner go with it, in the same statement (the checks of
-- 30-sales-tables.sql look at both once the statement is over); its currency never changes
-- while it has credit notes (moneda_veche).
create or replace function o_corvanta_scrie_factc_documente(pemitent text, pf o_corvanta_factc[])
returns void
language plpgsql as $$
begin
    insert into doc_com (tip_doc, nr_doc, data_doc, partener, data_scadenta, moneda, curs, val_mon,
                         com_int, emitent, tirsa_fact_id)
    select 'FactCI', f.invoice_no, f.invoice_date, f.partener, f.due_date, f.moneda, f.curs, f.val_mon,
           f.com_int, pemitent, f.id
    from unnest(pf) as f
    where f.doc_id is null and f.eroare is null
    order by f.id;
    update doc_com d
    set nr_doc = case when m.factura then (m.f).invoice_no else d.nr_doc end,
        data_doc = case when m.factura then (m.f).invoice_date else d.data_doc end,
        partener = (m.f).partener,
        data_scadenta = case when m.factura then (m.f).due_date else d.data_scadenta end,
        moneda = case when m.factura then (m.f).moneda else d.moneda end,
        curs = case when m.factura then (m.f).curs else d.curs end,
        val_mon = case when m.factura then (m.f).val_mon else d.val_mon end,
        com_int = case when m.factura then coalesce(d.com_int, (m.f).com_int) else d.com_int end
    from (select f.doc_id as tinta, true as factura, f
          from unnest(pf) as f
          where f.doc_id is not null and f.eroare is null
          union all
          select s.id, false, f
          from unnest(pf) as f
          join doc_com s on s.doc_com_storno_id = f.doc_id
          where f.eroare is null and s.partener is distinct from f.partener) as m
    where d.id = m.tinta;
end $$;

-- Writes every stored invoice that has no document yet as a 'FactCI' sales document of
-- the user pemitent, and brings up to date the document of an invoice that the platform
-- changed. The partner is the one linked to the invoiced agency (partener.tirsa_agency_id).
-- The booking files of the imported invoices follow their bookings. Returns how many
-- documents were written or changed.
-- The invoices are written together, one statement per table; those that storing might
-- still refuse (not sigura) are written one by one by o_corvanta_scrie_factc_una,
-- as is every invoice should writing them together fail. Both ways give the same rows and
-- errors.
create or replace function o_corvanta_scrie_factC(pemitent text)
returns int4
language plpgsql as $$
declare
    v_coada boolean := o_corvanta_import_lock();  -- runs of the company queue here
    v_ids   int4[];
    v_f   o_corvanta_factc[];
    v_una o_corvanta_factc[];
    v_fct o_corvanta_factc;
    v_n   int4 := 0;
begin
    if coalesce(pemitent, '') = '' then
        raise exception 'o_corvanta_scrie_factC: utilizatorul (pemitent) lipseste';
    end if;
    select coalesce(array_agg(f) filter (where f.sigura), '{}'),
           coalesce(array_agg(f order by f.id) filter (where not f.sigura), '{}')
    into v_f, v_una
    from o_corvanta_facturi_de_scris(pemitent) as f;
    v_ids := array(select f.id from unnest(v_f || v_una) as f);
    begin
        perform o_corvanta_scrie_factc_documente(pemitent, v_f);
        perform o_corvanta_err_toate(array(select f.id from unnest(v_f) as f), 'FactCI',
                                     array(select o_corvanta_factc_mesaj(f, f.eroare)
                                           from unnest(v_f) as f));
        v_n := (select count(*) from unnest(v_f) as f where f.eroare is null);
        perform o_corvanta_analizeaza('doc_com', v_n, '{tirsa_fact_id, tirsa_other_doc_id, com_int, doc_com_storno_id}');
    exception when others then
        v_una := array(select f from unnest(v_f || v_una) as f order by f.id);
    end;
    foreach v_fct in array v_una loop
        v_n := v_n + o_corvanta_scrie_factc_una(pemitent, v_fct)::int4;
    end loop;
    -- An error row of an invoice whose document is written (by another run, or before its fault
    -- was mended) and that needs no work now is out of date.
    delete from tirsa_ins_doc_err e
    where e.tip_doc = 'FactCI'
      and not e.id_doc = any(v_ids)
      and exists (select 1 from doc_com d where d.tirsa_fact_id = e.id_doc and d.tirsa_other_doc_id is null);

    -- The booking files that the import made follow the bookings of their invoice.
    insert into com_int (com_int, data_incep, data_sf, tara_destinatie, descriere)
    select d.com_int, min(b.start_date), max(b.end_date),
           (array_agg(b.country_name order by b.id))[1], (array_agg(b.item_name order by b.id))[1]
    from doc_com d
    join tirsa_fact_booking b on b.invoice_id = d.tirsa_fact_id
    where d.tirsa_other_doc_id is null
      and d.com_int = o_corvanta_com_int(d.tirsa_fact_id)
    group by d.com_int
    on conflict (com_int) do update
        set data_incep = excluded.data_incep, data_sf = excluded.data_sf,
            tara_destinatie = excluded.tara_destinatie, descriere = excluded.descriere
        where (com_int.data_incep, com_int.data_sf, com_int.tara_destinatie, com_int.descriere)
              is distinct from (excluded.data_incep, excluded.data_sf, excluded.tara_destinatie, excluded.descriere);
    return v_n;
end $$;

-- One invoice, the careful way: its document written, or the reason it was not recorded.
-- Returns whether it was written.
create or replace function o_corvanta_scrie_factc_una(pemitent text, f o_corvanta_factc)
returns boolean
language plpgsql as $$
begin
    if f.eroare is not null then
        raise exception '%', f.eroare;
    end if;
    perform o_corvanta_scrie_factc_documente(pemitent, array[f]);
    perform o_corvanta_err_sterge(f.id, 'FactCI');
    return true;
exception when others then
    perform o_corvanta_err(f.id, 'FactCI', o_corvanta_factc_mesaj(f, sqlerrm));
    return false;
end $$;

-- Writes every stored credit note (other document of type 3) as a 'FactCI' document of
-- the user pemitent with the credited amount negative, against the document of its
-- invoice (doc_com_storno_id), with the invoice's partner, currency, rate, due date and
-- booking file; brings changed ones up to date; removes the document of a credit note
-- that the platform marks deleted, unless money was collected on it. Returns how many
-- documents were written, changed or removed.
-- Written together like the invoices above; o_corvanta_scrie_factc_rosu_una takes the others.
create or replace function o_corvanta_scrie_factC_Rosu(pemitent text)
returns int4
language plpgsql as $$
declare
    v_coada boolean := o_corvanta_import_lock();  -- runs of the company queue here
    v_ids   int4[];
    v_o   o_corvanta_factc_rosu[];
    v_una o_corvanta_factc_rosu[];
    v_nota o_corvanta_factc_rosu;
    v_n   int4 := 0;
begin
    if coalesce(pemitent, '') = '' then
        raise exception 'o_corvanta_scrie_factC_Rosu: utilizatorul (pemitent) lipseste';
    end if;
    select coalesce(array_agg(o) filter (where o.sigura), '{}'),
           coalesce(array_agg(o order by o.invoice_id, o.id) filter (where not o.sigura), '{}')
    into v_o, v_una
    from o_corvanta_facturi_rosu_de_scris(pemitent) as o;
    v_ids := array(select o.id from unnest(v_o || v_una) as o);
    begin
        delete from doc_com
        where id in (select o.doc_id from unnest(v_o) as o where o.sters and o.eroare is null);
        insert into doc_com (tip_doc, nr_doc, data_doc, partener, data_scadenta, moneda, curs, val_mon,
                             com_int, emitent, doc_com_storno_id, tirsa_fact_id, tirsa_other_doc_id)
        select 'FactCI', o.document_no, o.document_date, o.partener, o.data_scadenta, o.moneda, o.curs,
               o.val_mon, o.com_int, pemitent, o.fact_doc, o.invoice_id, o.id
        from unnest(v_o) as o
        where not o.sters and o.doc_id is null and o.eroare is null
        order by o.invoice_id, o.id;
        update doc_com c
        set nr_doc = o.document_no, data_doc = o.document_date, partener = o.partener,
            data_scadenta = o.data_scadenta, moneda = o.moneda, curs = o.curs, val_mon = o.val_mon,
            com_int = o.com_int, doc_com_storno_id = o.fact_doc
        from unnest(v_o) as o
        where c.id = o.doc_id and not o.sters and o.eroare is null;
        perform o_corvanta_err_toate(array(select o.id from unnest(v_o) as o), 'FactCI rosu',
                                     array(select o_corvanta_factc_rosu_mesaj(o, o.eroare)
                                           from unnest(v_o) as o));
        v_n := (select count(*) from unnest(v_o) as o where o.eroare is null);
    exception when others then
        v_una := array(select o from unnest(v_o || v_una) as o order by o.invoice_id, o.id);
    end;
    foreach v_nota in array v_una loop
        v_n := v_n + o_corvanta_scrie_factc_rosu_una(pemitent, v_nota)::int4;
    end loop;
    -- An error row of a credit note whose document is written (by another run, or before its fault
    -- was mended) and that needs no work now is out of date.
    delete from tirsa_ins_doc_err e
    where e.tip_doc = 'FactCI rosu'
      and not e.id_doc = any(v_ids)
      and exists (select 1 from doc_com d where d.tirsa_other_doc_id = e.id_doc);
    -- The credit notes are the run's last step: its documents into the stored remaining amounts.
    perform doc_com_rest_fold();
    return v_n;
end $$;

create or replace function o_corvanta_scrie_factc_rosu_una(pemitent text, o o_corvanta_factc_rosu)
returns boolean
language plpgsql as $$
begin
    if o.eroare is not null then
        raise exception '%', o.eroare;
    end if;
    if o.sters then
        delete from doc_com where id = o.doc_id;
    elsif o.doc_id is null then
        insert into doc_com (tip_doc, nr_doc, data_doc, partener, data_scadenta, moneda, curs, val_mon,
                             com_int, emitent, doc_com_storno_id, tirsa_fact_id, tirsa_other_doc_id)
        values ('FactCI', o.document_no, o.document_date, o.partener, o.data_scadenta, o.moneda, o.curs,
                o.val_mon, o.com_int, pemitent, o.fact_doc, o.invoice_id, o.id);
    else
        update doc_com
        set nr_doc = o.document_no, data_doc = o.document_date, partener = o.partener,
            data_scadenta = o.data_scadenta, moneda = o.moneda, curs = o.curs, val_mon = o.val_mon,
            com_int = o.com_int, doc_com_storno_id = o.fact_doc
        where id = o.doc_id;
    end if;
    perform o_corvanta_err_sterge(o.id, 'FactCI rosu');
    return true;
exception when others then
    perform o_corvanta_err(o.id, 'FactCI rosu', o_corvanta_factc_rosu_mesaj(o, sqlerrm));
    return false;
end $$;

-- Deletes imported invoice pid with its details, its other documents, its credit notes'
-- documents and its own document, unless money was collected on one of those documents or
-- another document credits it: then nothing is deleted and the call fails. An unknown pid
-- deletes nothing. Returns the number of invoices deleted (0 or 1).
create or replace function o_corvanta_fact_sterge(pid int4)
returns int4
language plpgsql as $$
declare
    v_nr text;
begin
    select invoice_no into v_nr from tirsa_fact where id = pid for update;
    if not found then
        return 0;
    end if;
    if exists (select 1
               from doc_com d
               join incasare i on i.doc_com_id = d.id
               where d.tirsa_fact_id = pid) then
        raise exception 'Factura % (id %) are incasari si nu poate fi stearsa', v_nr, pid;
    end if;
    if exists (select 1
               from doc_com d
               join doc_com s on s.doc_com_storno_id = d.id
               where d.tirsa_fact_id = pid
                 and s.tirsa_fact_id is distinct from pid) then
        raise exception 'Factura % (id %) este stornata de alte documente si nu poate fi stearsa', v_nr, pid;
    end if;
    delete from doc_com where tirsa_fact_id = pid and doc_com_storno_id is not null;
    delete from doc_com where tirsa_fact_id = pid;
    delete from com_int c
    where c.com_int = o_corvanta_com_int(pid)
      and not exists (select 1 from doc_com d where d.com_int = c.com_int);
    delete from tirsa_ins_doc_err where id_doc = pid and tip_doc in ('Invoice', 'FactCI');
    delete from tirsa_fact where id = pid;  -- its details go with it
    return 1;
end $$;
