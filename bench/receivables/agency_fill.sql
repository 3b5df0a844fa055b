-- A company database in the shape of a real agency, pdocs documents in all: partners with
-- 50 documents each, one partner with 500 open invoices overdue by much (first in the
-- list), about 3% credit notes, collections (old documents mostly paid, recent ones less),
-- national bank rates on working days, booking files and imported invoices with bookings.
-- Replaces whatever the template held. The caller vacuums and analyses the tables
-- afterwards, as autovacuum would have done on a database in use.
create function bench_fill_agency(pdocs int4) returns void language plpgsql as $$
declare
    v_partners int4 := greatest(pdocs / 50, 2);
    v_credit   int4 := pdocs * 3 / 100;
    v_regular  int4 := pdocs - 500 - v_credit;
begin
    delete from incasare;
    delete from doc_com where doc_com_storno_id is not null;
    delete from doc_com;
    delete from tirsa_fact;
    delete from com_int;
    delete from curs;
    delete from partener;
    insert into partener (partener, cod_partener, tara, email_adr)
    select 'Partener ' || lpad(g::text, 6, '0'), 'B' || g, (array['RO', 'MD', 'DE', null])[1 + g % 4],
           'p' || g || '@example.test'
    from generate_series(1, v_partners) g;
    insert into curs (data_curs, moneda, curs_bnr)
    select d::date, m.moneda, m.base + ((current_date - d::date) % 7) * 0.0013
    from generate_series(current_date - 800, current_date, interval '1 day') d
    cross join (values ('EUR', 4.9700), ('USD', 4.5800)) m(moneda, base)
    where extract(isodow from d) < 6;

    create temporary table fill_doc on commit drop as
    select g as n, 'FactCI'::varchar(7) as tip_doc, 'BIG-' || g as nr_doc, current_date - 40 - g % 150 as data_doc,
           'Partener 000001'::varchar(100) as partener, current_date - 30 - g % 100 as data_scadenta,
           (array['EUR', 'RON', 'USD'])[1 + g % 3]::varchar(3) as moneda, 10000 + g + 0.25 as val_mon,
           true as urm_incasare
    from generate_series(1, 500) g
    union all
    select 500 + g, case when g % 10 = 0 then 'FactCE' else 'FactCI' end, 'D-' || g,
           current_date - (g::int8 * 7919 % 730)::int4, 'Partener ' || lpad((2 + g % (v_partners - 1))::text, 6, '0'),
           current_date - (g::int8 * 7919 % 730)::int4 + (array[15, 30, 60])[1 + g % 3],
           (array['EUR', 'EUR', 'EUR', 'EUR', 'EUR', 'EUR', 'RON', 'RON', 'RON', 'USD'])[1 + g % 10],
           50 + (g * 37) % 5000 + (g % 100) / 100.0, g % 50 <> 0
    from generate_series(1, v_regular) g;
    insert into com_int (com_int, data_incep, data_sf, tara_destinatie, descriere)
    select 'CI-' || n, data_doc + 10, data_doc + 17, (array['Grecia', 'Turcia', 'Egipt', 'Spania'])[1 + n % 4], 'Sejur'
    from fill_doc where tip_doc = 'FactCI';
    insert into tirsa_fact (id, invoice_date, due_date, invoice_no, amount, currency, exchange_rate, agency_id)
    select n, data_doc, data_scadenta, nr_doc, val_mon, moneda, 1, n % 1000
    from fill_doc where tip_doc = 'FactCI';
    insert into tirsa_fact_booking (invoice_id, id, item_name, leader_name, service_type, agency_reference,
                                    start_date, end_date, country_name)
    select n, 1, 'Hotel ' || n % 300, 'Turist ' || n, 'Cazare', 'R-' || n, data_doc + 10, data_doc + 17, 'Grecia'
    from fill_doc where tip_doc = 'FactCI';
    insert into doc_com (tip_doc, nr_doc, data_doc, partener, data_scadenta, moneda, curs, val_mon, com_int,
                         urm_incasare, emitent)
    select f.tip_doc, f.nr_doc, f.data_doc, f.partener, f.data_scadenta, f.moneda,
           case when f.moneda = 'RON' then 1 else coalesce(c.curs_bnr, 4.9) end, f.val_mon,
           case when f.tip_doc = 'FactCI' then 'CI-' || f.n end, f.urm_incasare, 'ana'
    from fill_doc f
    left join curs c on c.data_curs = f.data_doc and c.moneda = f.moneda
    order by f.n;

    insert into incasare (doc_com_id, data_incasare, val_mon, nr_doc_incasare)
    select d.id, d.data_doc + 20, case when x.full then d.val_mon else round(d.val_mon * 0.4, 2) end, 'OP-' || d.id
    from doc_com d
    cross join lateral (select case when current_date - d.data_doc > 60 then d.id % 100 < 85
                                    else d.id % 100 < 20 end as full,
                               case when current_date - d.data_doc > 60 then d.id % 100 between 85 and 94
                                    else d.id % 100 between 20 and 39 end as part) x
    where (x.full and d.nr_doc not like 'BIG-%') or x.part
    union all
    select d.id, d.data_doc + 35, round(d.val_mon * 0.1, 2), 'OP2-' || d.id
    from doc_com d where d.id % 100 between 85 and 89 and current_date - d.data_doc > 60;

    -- Half the credit notes credit their document in full.
    insert into doc_com (tip_doc, nr_doc, data_doc, partener, data_scadenta, moneda, curs, val_mon, com_int,
                         urm_incasare, emitent, doc_com_storno_id)
    select 'FactCI', 'R-' || d.id, d.data_doc + 5, d.partener, d.data_scadenta, d.moneda, d.curs,
           case when d.id % 2 = 0 then -d.val_mon else -round(d.val_mon * 0.3, 2) end, d.com_int, true, 'ana', d.id
    from doc_com d
    where d.id % 32 = 7 and d.doc_com_storno_id is null
    order by d.id
    limit v_credit;
end $$;
