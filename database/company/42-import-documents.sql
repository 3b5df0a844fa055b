-- The import functions that turn the stored invoices and credit notes into the company's
-- sales documents (doc_com, see 30-sales-tables.sql), and the removal of an imported
-- invoice. A document that cannot be written is recorded in tirsa_ins_doc_err (kind
-- 'FactCI' for an invoice, 'FactCI rosu' for a credit note, id_doc the platform id) and
-- the others are written; it is tried again at the next import.

-- The booking file of an imported invoice that has bookings.
create function o_corvanta_com_int(pinvoice_id int4)
returns varchar(25)
language sql immutable as $$
    select ('TIRSA-' || pinvoice_id)::varchar(25)
$$;

-- Writes every stored invoice that has no document yet as a 'FactCI' sales document of
-- the user pemitent, and brings up to date the document of an invoice that the platform
-- changed. The partner is the one linked to the invoiced agency (partener.tirsa_agency_id).
-- The booking files of the imported invoices follow their bookings. Returns how many
-- documents were written or changed.
create function o_corvanta_scrie_factC(pemitent text)
returns int4
language plpgsql as $$
declare
    f   record;
    v_n int4 := 0;
begin
    if coalesce(pemitent, '') = '' then
        raise exception 'o_corvanta_scrie_factC: utilizatorul (pemitent) lipseste';
    end if;

    for f in
        select t.id, t.invoice_no, t.invoice_date, t.due_date, t.agency_id,
               upper(t.currency) as moneda,
               case when upper(t.currency) = 'RON' then 1 else round(t.exchange_rate, 4) end as curs,
               round(t.amount, 2) as val_mon,
               a.id as agentie, p.partener, d.id as doc_id, ci.com_int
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
        order by t.id
    loop
        begin
            if f.agentie is null then
                raise exception 'agentia % nu a fost preluata', f.agency_id;
            end if;
            if f.partener is null then
                raise exception 'Agentia % nu are partener asociat (partener.tirsa_agency_id)', f.agency_id;
            end if;
            if length(f.invoice_no) > 15 then
                raise exception 'numarul facturii are peste 15 caractere';
            end if;
            if length(f.moneda) <> 3 then
                raise exception 'moneda % nu este un cod de 3 litere', o_corvanta_citat(f.moneda);
            end if;
            if f.curs is null or f.curs <= 0 then
                raise exception 'cursul de schimb al monedei % lipseste sau nu este pozitiv', f.moneda;
            end if;
            if f.doc_id is null then
                insert into doc_com (tip_doc, nr_doc, data_doc, partener, data_scadenta, moneda, curs, val_mon,
                                     com_int, emitent, tirsa_fact_id)
                values ('FactCI', f.invoice_no, f.invoice_date, f.partener, f.due_date, f.moneda, f.curs,
                        f.val_mon, f.com_int, pemitent, f.id);
            else
                update doc_com
                set nr_doc = f.invoice_no, data_doc = f.invoice_date, partener = f.partener,
                    data_scadenta = f.due_date, moneda = f.moneda, curs = f.curs, val_mon = f.val_mon,
                    com_int = coalesce(com_int, f.com_int)
                where id = f.doc_id;
            end if;
            perform o_corvanta_err_sterge(f.id, 'FactCI');
            v_n := v_n + 1;
        exception when others then
            perform o_corvanta_err(f.id, 'FactCI',
                format('Factura %s (id %s): %s', o_corvanta_citat(f.invoice_no), f.id, sqlerrm));
        end;
    end loop;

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

-- Writes every stored credit note (other document of type 3) as a 'FactCI' document of
-- the user pemitent with the credited amount negative, against the document of its
-- invoice (doc_com_storno_id), with the invoice's partner, currency, rate, due date and
-- booking file; brings changed ones up to date; removes the document of a credit note
-- that the platform marks deleted, unless money was collected on it. Returns how many
-- documents were written, changed or removed.
create function o_corvanta_scrie_factC_Rosu(pemitent text)
returns int4
language plpgsql as $$
declare
    o   record;
    v_n int4 := 0;
begin
    if coalesce(pemitent, '') = '' then
        raise exception 'o_corvanta_scrie_factC_Rosu: utilizatorul (pemitent) lipseste';
    end if;
    for o in
        select x.invoice_id, x.id, x.document_no, x.document_date, -round(x.amount, 2) as val_mon,
               coalesce(x.is_deleted, false) as sters,
               d.id as fact_doc, d.partener, d.moneda, d.curs, d.data_scadenta, d.com_int,
               c.id as doc_id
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
        order by x.invoice_id, x.id
    loop
        begin
            if o.sters then
                if exists (select 1 from incasare i where i.doc_com_id = o.doc_id) then
                    raise exception 'a fost anulata pe platforma, dar documentul ei are incasari';
                end if;
                delete from doc_com where id = o.doc_id;
            else
                if o.fact_doc is null then
                    raise exception 'factura cu id % nu are document scris (vezi eroarea ei FactCI)', o.invoice_id;
                end if;
                if length(o.document_no) > 15 then
                    raise exception 'numarul documentului are peste 15 caractere';
                end if;
                if o.doc_id is null then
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
            end if;
            perform o_corvanta_err_sterge(o.id, 'FactCI rosu');
            v_n := v_n + 1;
        exception when others then
            perform o_corvanta_err(o.id, 'FactCI rosu',
                format('Factura in rosu %s (id %s, factura %s): %s', o_corvanta_citat(o.document_no), o.id,
                       o.invoice_id, sqlerrm));
        end;
    end loop;
    return v_n;
end $$;

-- Deletes imported invoice pid with its details, its other documents, its credit notes'
-- documents and its own document, unless money was collected on one of those documents or
-- another document credits it: then nothing is deleted and the call fails. An unknown pid
-- deletes nothing. Returns the number of invoices deleted (0 or 1).
create function o_corvanta_fact_sterge(pid int4)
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
