-- Sample data for a local run and for manual checks. Dates are relative to the day the
-- template is loaded, so every ageing column of the receivables list has something in it.
--
-- Logins (the same template serves both sample companies of the directory):
--   "Demo Travel"     (passwords as typed): ana / parola1; cristi / parola3 is not enabled
--   "Demo Travel SHA" (SHA-256 hex):        bogdan / parola2; dana / parola4 is not enabled

insert into emitent (emitent, operator_parola, eu_punct_lucru, em_email_adr,
                     em_outgoing_email_server, em_outgoing_email_port, em_outgoing_email_secure,
                     em_outgoing_email_user, em_outgoing_email_psw,
                     functie, lang, este_emitent, este_operator, data_ins) values
    ('ana', 'parola1', 'Sediu Bucuresti', 'ana@demo-travel.test',
     '127.0.0.1', 2525, false, 'ana@demo-travel.test', 'smtp-ana',
     'Contabil', 'ro', true, true, date '2024-01-15'),
    ('bogdan', '102c304fa0934097958dfb45fec492d8a4f1610c33211944a5a1eeefa4c93de5', 'Sediu Bucuresti',
     'bogdan@demo-travel.test', '127.0.0.1', 2525, false, null, null,
     'Agent turism', 'ro', true, true, date '2024-02-01'),
    ('cristi', 'parola3', 'Punct Constanta', 'cristi@demo-travel.test',
     null, null, false, null, null,
     'Agent turism', 'ro', false, true, date '2024-03-01'),
    ('dana', 'b44e8044471ae1564344c0f34c01d09a99de902f758bd3a600b17212d3fbb66f', 'Punct Constanta',
     'dana@demo-travel.test', null, null, false, null, null,
     'Agent turism', 'en', false, true, date '2024-03-01');

insert into aplicatie_mob (aplicatie_mob, activ, obs) values
    ('Corvanta',    true,  'Preluare documente TIRSA, rest de incasat'),
    ('DalmorMobil', true,  'Comenzi de pe telefon'),
    ('Inventar',    false, 'Inventar pe terminale, oprit');

insert into aplicatie_mob_emitent (emitent, aplicatie_mob, rol) values
    ('ana',    'Corvanta',    'admin'),
    ('bogdan', 'Corvanta',    'operator'),
    ('cristi', 'DalmorMobil', 'agent'),
    ('dana',   'Inventar',    'operator');

insert into eu (jas_ip, eu, eu_sediu, tara, localit, adresa, telefon, email_adr, web_adr,
                eu_cui, eu_cif, reg_comert_jud, reg_comert_nr, nr_licenta_turism,
                cod_caen, data_incep_activitate, proc_impozit_profit, formula_calcul_penalitati,
                da_nu_turism_in_comision) values
    ('127.0.0.1:8080', 'Demo Travel SRL', 'Bucuresti', 'RO', 'Bucuresti', 'Str. Exemplu 1',
     '+40 21 000 0000', 'office@demo-travel.test', 'www.demo-travel.test',
     '12345678', 'RO12345678', 'B', 'J40/1234/2010', '1234', '7911',
     date '2010-03-01', 16, 1, true);

insert into config_tirsa (base_url_tirsa, username_tirsa, pass_tirsa, account_code_tirsa,
                          data_incep_import_fact, data_ultim_import_fact,
                          email_client_statement_body_ro, email_client_statement_body_en,
                          email_client_statement_cc) values
    ('http://127.0.0.1:8099/', 'corvanta', 'tirsa-demo', 'DEMO01',
     date '2024-01-01', current_date - 7,
     E'Buna ziua,\n\nVa transmitem atasat situatia facturilor neincasate la zi.\n'
      'Va rugam sa efectuati plata sumelor scadente.\n\nCu stima,\nDemo Travel',
     E'Dear partner,\n\nPlease find attached the statement of your unpaid invoices.\n'
      'Kindly settle the amounts due.\n\nBest regards,\nDemo Travel',
     'contabilitate@demo-travel.test, director@demo-travel.test');

insert into tirsa_agencies (id, parent_id, name, full_name, account_no, city, country, phone, email) values
    (100, null, 'Grup Alfa',       'Grup Alfa Holding SRL',     'ACC-100', 'Bucuresti', 'Romania',  '+40 21 100', 'grup@alfa.example.test'),
    (101, 100,  'Alfa',            'Agentia Alfa SRL',          'ACC-101', 'Bucuresti', 'Romania',  '+40 21 101', 'alfa@example.test'),
    (102, null, 'Moldova Tur',     'Moldova Tur SRL',           'ACC-102', 'Chisinau',  'Moldova',  '+373 22 102', 'office@moldovatur.example.test'),
    (103, 999,  'Beta Voiaj',      'Beta Voiaj SRL',            'ACC-103', 'Cluj',      'Romania',  '+40 264 103', 'beta@example.test'),
    (104, null, 'Reisebuero',      'Reisebuero Berlin GmbH',    'ACC-104', 'Berlin',    'Germany',  '+49 30 104', 'info@reisebuero.example.test'),
    (105, null, 'Gamma',           'Gamma Travel SRL',          'ACC-105', 'Iasi',      'Romania',  '+40 232 105', 'gamma@example.test'),
    (106, null, 'O''Brien',        'O''Brien Travel Ltd',       'ACC-106', 'Dublin',    'Ireland',  '+353 1 106', 'obrien@example.test'),
    (107, null, 'Delta',           'Delta Fara Email SRL',      'ACC-107', 'Brasov',    'Romania',  '+40 268 107', null);

insert into tirsa_providers (provider_id, provider_code, provider_name, provider_type, account_no, account_ref) values
    (201, 'PERLA',   'Hotel Perla',   'Hotel',     'PRV-201', 'R-201'),
    (202, 'RIVIERA', 'Hotel Riviera', 'Hotel',     'PRV-202', 'R-202'),
    (203, 'SKYBUS',  'SkyBus Charter', 'Transport', 'PRV-203', 'R-203');

-- Partners in every country case the statements distinguish: 'RO', 'MD', none, another
-- country, the empty text; one with an apostrophe, one without an e-mail address.
-- 'Client Neinregistrat SRL' has documents but no row here.
insert into partener (partener, cod_partener, tara, email_adr, data_email_instiintare_plata, cod_fiscal, tirsa_agency_id) values
    ('Agentia Alfa SRL',       'P001', 'RO', 'alfa@example.test',               null,              'RO1001', 101),
    ('Moldova Tur SRL',        'P002', 'MD', 'office@moldovatur.example.test',  current_date - 40, null,     102),
    ('Beta Voiaj SRL',         'P003', null, 'beta@example.test',               null,              null,     103),
    ('Reisebuero Berlin GmbH', 'P004', 'DE', 'info@reisebuero.example.test',    current_date - 3,  'DE1234', 104),
    ('Gamma Travel SRL',       'P005', '',   'gamma@example.test',              null,              null,     105),
    ('O''Brien Travel Ltd',    'P006', 'IE', 'obrien@example.test',             null,              null,     106),
    ('Delta Fara Email SRL',   'P007', 'RO', null,                              null,              null,     107);

-- EUR rates for the last 200 days, except the date of one RON document (TRS-1014),
-- which therefore has no EUR equivalent.
insert into curs (data_curs, moneda, curs_bnr)
select d::date, 'EUR', 4.9700 + ((current_date - d::date) % 7) * 0.0013
from generate_series(current_date - 200, current_date, interval '1 day') as d
where d::date <> current_date - 50;
insert into curs (data_curs, moneda, curs_bnr)
select d::date, 'USD', 4.5800 + ((current_date - d::date) % 5) * 0.0021
from generate_series(current_date - 200, current_date, interval '1 day') as d;

-- The sample documents: day offsets from today for the document and its due date.
create temporary table sample_doc (
    nr           varchar(15) primary key,
    partener     varchar(100),
    tip_doc      varchar(7),
    doc_off      int4,
    due_off      int4,
    moneda       varchar(3),
    val          numeric(18, 2),
    com_int      varchar(25),
    urm          boolean,
    tirsa_id     int4,       -- the imported invoice it was written from
    destinatie   text,
    hotel        int4        -- provider of its booking
);
insert into sample_doc values
    ('TRS-0999', 'Agentia Alfa SRL',         'FactCI', -80,  -50,  'EUR',  500.00, 'CI-0999', true,  4999, 'Grecia',   201),
    ('TRS-1001', 'Agentia Alfa SRL',         'FactCI', -45,  -15,  'EUR', 1200.00, 'CI-1001', true,  5001, 'Grecia',   201),
    ('TRS-1002', 'Agentia Alfa SRL',         'FactCI', -46,  -16,  'EUR',  850.50, 'CI-1002', true,  5002, 'Turcia',   202),
    ('TRS-1003', 'Agentia Alfa SRL',         'FactCI', -10,   20,  'EUR',  640.00, 'CI-1003', true,  5003, 'Bulgaria', 201),
    ('CE-0001',  'Agentia Alfa SRL',         'FactCE', -60,  -30,  'RON', 2500.00, null,      true,  null, null,       null),
    ('TRS-1004', 'Moldova Tur SRL',          'FactCI', -60,  -31,  'EUR',  990.00, 'CI-1004', true,  5004, 'Egipt',    202),
    ('TRS-1005', 'Moldova Tur SRL',          'FactCI', -90,  -60,  'RON', 4100.00, 'CI-1005', true,  5005, 'Romania',  201),
    ('TRS-1006', 'Moldova Tur SRL',          'FactCI',  -5,   11,  'EUR',  300.00, 'CI-1006', true,  5006, 'Grecia',   202),
    ('TRS-1007', 'Beta Voiaj SRL',           'FactCI', -91,  -61,  'EUR', 1500.00, 'CI-1007', true,  5007, 'Spania',   203),
    ('TRS-1008', 'Beta Voiaj SRL',           'FactCI', -30,    0,  'EUR',  720.00, 'CI-1008', true,  5008, 'Grecia',   201),
    ('TRS-1009', 'Beta Voiaj SRL',           'FactCI', -15,    1,  'USD',  410.00, 'CI-1009', true,  5009, 'Turcia',   202),
    ('TRS-1010', 'Reisebuero Berlin GmbH',   'FactCI', -120, -90,  'EUR', 2300.00, 'CI-1010', true,  5010, 'Romania',  201),
    ('TRS-1011', 'Reisebuero Berlin GmbH',   'FactCI', -121, -91,  'EUR', 1750.00, 'CI-1011', true,  5011, 'Romania',  202),
    ('CE-0002',  'Reisebuero Berlin GmbH',   'FactCE',  -3,   10,  'EUR',  500.00, null,      true,  null, null,       null),
    ('TRS-1012', 'Gamma Travel SRL',         'FactCI',  -2,   21,  'EUR',  950.00, 'CI-1012', true,  5012, 'Italia',   203),
    ('TRS-1013', 'Gamma Travel SRL',         'FactCI', -20, null,  'EUR',  380.00, 'CI-1013', true,  5013, 'Grecia',   201),
    ('TRS-1014', 'Gamma Travel SRL',         'FactCI', -50,  -20,  'RON', 1800.00, 'CI-1014', true,  5014, 'Romania',  202),
    ('TRS-1015', 'O''Brien Travel Ltd',      'FactCI', -25,    5,  'EUR',  620.00, 'CI-1015', true,  5015, 'Irlanda',  203),
    ('TRS-1016', 'Delta Fara Email SRL',     'FactCI', -40,  -10,  'EUR',  275.00, 'CI-1016', true,  5016, 'Grecia',   201),
    ('TRS-1017', 'Delta Fara Email SRL',     'FactCI', -70,  -40,  'EUR',  400.00, 'CI-1017', false, 5017, 'Turcia',   202),
    ('TRS-1018', 'Client Neinregistrat SRL', 'FactCI', -35,   -5,  'EUR',  160.00, 'CI-1018', true,  null, 'Bulgaria', 201);

insert into com_int (com_int, data_incep, data_sf, tara_destinatie, descriere)
select com_int, current_date + doc_off + 14, current_date + doc_off + 21, destinatie, 'Sejur ' || destinatie
from sample_doc where com_int is not null;

-- What the import stored from the platform for the FactCI documents above.
insert into tirsa_fact (id, invoice_date, due_date, invoice_no, amount, currency, exchange_rate,
                        remarks, reference, agency_id, emitent)
select s.tirsa_id, current_date + s.doc_off, current_date + s.due_off, s.nr, s.val, s.moneda,
       coalesce(c.curs_bnr, 1), 'Sejur ' || s.destinatie, 'REF-' || s.tirsa_id, p.tirsa_agency_id, 'ana'
from sample_doc s
left join curs c on c.data_curs = current_date + s.doc_off and c.moneda = s.moneda
left join partener p on p.partener = s.partener
where s.tirsa_id is not null;

insert into tirsa_fact_booking (invoice_id, id, booking_ref, provider_ref, agency_reference, group_reference,
                                payment_mode, account_number, agency_id, agency_name, agency_agent, root_agent,
                                item_name, start_date, end_date, leader_name, pax_names, country_name, city_name,
                                meal_type, adult_no, child_no, voucher_no, voucher_date, service_type_id,
                                service_type, provider_id, provider_code, provider_name, provider_type,
                                real_supplier_id, real_supplier_code, real_supplier, ok_to_buy_reference,
                                is_cancelled, office_code, office_name)
select f.id, f.id * 10 + 1, 'BK-' || f.id, 'PR-' || f.id, 'AG-REF-' || f.id, null,
       'Transfer bancar', 'ACC-' || f.agency_id, f.agency_id, a.full_name, 'Agent ' || a.name, 'Agent principal',
       v.provider_name || ' ' || s.destinatie, current_date + s.doc_off + 14, current_date + s.doc_off + 21,
       'Popescu Ion', 'Popescu Ion, Popescu Maria', s.destinatie, 'Centru', 'HB', 2, 0,
       'V-' || f.id, current_date + s.doc_off, '1', 'Cazare', v.provider_id, v.provider_code,
       v.provider_name, v.provider_type, '9' || v.provider_id, v.provider_code, v.provider_name, 'OK',
       false, 'BUC', 'Bucuresti'
from tirsa_fact f
join sample_doc s on s.tirsa_id = f.id
left join tirsa_agencies a on a.id = f.agency_id
left join tirsa_providers v on v.provider_id = s.hotel;

-- TRS-1001 covers two bookings: hotel and flight.
insert into tirsa_fact_booking (invoice_id, id, booking_ref, agency_reference, agency_id, agency_name,
                                item_name, start_date, end_date, leader_name, pax_names, country_name,
                                adult_no, child_no, service_type_id, service_type, provider_id,
                                provider_code, provider_name, provider_type, is_cancelled)
values (5001, 50012, 'BK-5001-2', 'AG-REF-5001-2', 101, 'Agentia Alfa SRL',
        'Zbor charter Bucuresti - Atena', current_date - 31, current_date - 24, 'Popescu Ion',
        'Popescu Ion, Popescu Maria', 'Grecia', 2, 0, '2', 'Transport', 203, 'SKYBUS',
        'SkyBus Charter', 'Transport', false);

insert into tirsa_fact_poz (invoice_id, id, description, base_price, vat_percent, vat_value, vat_code,
                            amount, unit_no, room_type, booking_id)
select b.invoice_id, b.id, 'Servicii turistice: ' || b.item_name, f.amount, 0, 0, 'SDD',
       case when b.id = 50012 then 0 else f.amount end, 2, 'DBL', b.id
from tirsa_fact_booking b join tirsa_fact f on f.id = b.invoice_id;

insert into tirsa_fact_purchase (invoice_id, id, purchase_no, purchase_date, remarks, amount, currency,
                                 exchange_rate, reference)
select f.id, f.id * 10 + 5, 'PUR-' || f.id, f.invoice_date, 'Achizitie cazare', round(f.amount * 0.85, 2),
       f.currency, f.exchange_rate, 'PR-' || f.id
from tirsa_fact f;

insert into tirsa_fact_purchase_poz (invoice_id, id, purchase_id, description, base_price, vat_percent,
                                     vat_value, amount, unit_no, room_type, booking_id)
select p.invoice_id, p.id * 10 + 1, p.id, 'Cazare ' || p.purchase_no, p.amount, 0, 0, p.amount, 2, 'DBL',
       p.invoice_id * 10 + 1
from tirsa_fact_purchase p;

-- A credit note for TRS-1015.
insert into tirsa_fact_other_doc (invoice_id, id, document_date, document_no, document_type_id, remarks,
                                  amount, is_deleted, is_auto, booking_id, extra1, user_tirsa, created_date)
values (5015, 9001, current_date - 3, 'TRS-1015R', 3, 'Reducere pret camera', 120.00, false, false,
        50151, null, 'operator.tirsa', current_date - 3);

-- The sales documents, as the import functions write them.
insert into doc_com (tip_doc, nr_doc, data_doc, partener, data_scadenta, moneda, curs, val_mon, com_int,
                     urm_incasare, emitent, tirsa_fact_id)
select s.tip_doc, s.nr, current_date + s.doc_off, s.partener, current_date + s.due_off, s.moneda,
       case when s.moneda = 'RON' then 1 else c.curs_bnr end, s.val, s.com_int, s.urm, 'ana', s.tirsa_id
from sample_doc s
left join curs c on c.data_curs = current_date + s.doc_off and c.moneda = s.moneda
order by s.nr;

insert into doc_com (tip_doc, nr_doc, data_doc, partener, data_scadenta, moneda, curs, val_mon, com_int,
                     urm_incasare, emitent, doc_com_storno_id, tirsa_fact_id, tirsa_other_doc_id)
select 'FactCI', o.document_no, o.document_date, d.partener, d.data_scadenta, d.moneda, d.curs, -o.amount,
       d.com_int, true, 'ana', d.id, o.invoice_id, o.id
from tirsa_fact_other_doc o
join doc_com d on d.tirsa_fact_id = o.invoice_id and d.tirsa_other_doc_id is null;

-- Collections: TRS-0999 in full, TRS-1002 and TRS-1011 in part.
insert into incasare (doc_com_id, data_incasare, val_mon, nr_doc_incasare, obs)
select d.id, d.data_doc + x.dup, x.suma, x.nr, 'Ordin de plata'
from (values ('TRS-0999', 20, 500.00, 'OP-501'),
             ('TRS-1002', 10, 300.00, 'OP-502'),
             ('TRS-1011', 15, 500.00, 'OP-503'),
             ('TRS-1011', 25, 250.00, 'OP-504')) as x(nr_doc, dup, suma, nr)
join doc_com d on d.nr_doc = x.nr_doc;

-- One error left by an earlier import.
insert into tirsa_ins_doc_err (id_doc, tip_doc, err_msg) values
    (5099, 'Invoice', 'Agentia 199 nu are partener asociat (partener.tirsa_agency_id)');

-- The sample documents into the stored remaining amounts.
select doc_com_rest_fold();
