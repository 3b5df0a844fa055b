-- What is still to be collected on each sales document. The receivables list reads it for
-- every document at once, so the rows are kept in a table rather than summed again for each
-- row of every read. doc_com and incasare are the agency's own tables, which its accounting
-- programs write too: a write to them never waits for these objects nor fails because of
-- them, whatever its isolation level. Writes only note the documents they touched; the view
-- computes those documents afresh until a fold brings their stored rows up to date.

-- The remaining amount of each document, from the documents and collections as they are:
-- its value less its collections, plus each credit note that credits it (the note's
-- negative value less the note's own collections). A credit note that credits a document
-- is not a row of its own; documents with nothing left are left out.
create or replace view doc_com_rest_calcul as
select d.partener,
       d.data_scadenta,
       d.moneda,
       d.data_doc,
       d.tip_doc,
       d.nr_doc,
       d.val_mon,
       r.rest_mon_com,
       d.curs,
       d.com_int,
       d.urm_incasare,
       d.emitent,
       d.id as id_doc_com
from doc_com d
cross join lateral (
    select d.val_mon
           - coalesce((select sum(i.val_mon) from incasare i where i.doc_com_id = d.id), 0)
           + coalesce((select sum(s.val_mon
                                  - coalesce((select sum(i.val_mon) from incasare i where i.doc_com_id = s.id), 0))
                       from doc_com s
                       where s.doc_com_storno_id = d.id), 0) as rest_mon_com
    offset 0  -- worked out once per document, not again for each use below
) r
where d.doc_com_storno_id is null
  and r.rest_mon_com <> 0;

-- The rows of doc_com_rest_calcul as of the last fold.
create table if not exists doc_com_rest_curent (
    partener      varchar(100),
    data_scadenta date,
    moneda        varchar(3),
    data_doc      date,
    tip_doc       varchar(7),
    nr_doc        varchar(15),
    val_mon       numeric(18, 2),
    rest_mon_com  numeric,
    curs          numeric(12, 4),
    com_int       varchar(25),
    urm_incasare  boolean,
    emitent       varchar(50),
    id_doc_com    int4 primary key
);
create index if not exists doc_com_rest_curent_partener on doc_com_rest_curent (partener);

-- Documents written since the last fold: each write adds the ids it touched, as they are,
-- with no key and no lock, so writers never meet here. A row without an id stands for every
-- document (a truncation). Only a fold removes rows, and only those it has read.
create table if not exists doc_com_rest_pending (
    id_doc_com int4
);
create index if not exists doc_com_rest_pending_all on doc_com_rest_pending ((true)) where id_doc_com is null;
-- Every role that writes documents or collections adds its rows here through the triggers.
grant insert on doc_com_rest_pending to public;

-- The credit notes by their own id, with the document each credits: which pending documents
-- are credit notes is read from this small index alone.
create index if not exists doc_com_storno_de on doc_com (id) include (doc_com_storno_id)
    where doc_com_storno_id is not null;

-- The stored rows that are out of date: the pending documents, and the documents credited
-- by pending credit notes (a collection on a credit note changes the document it credits);
-- after a truncation not yet folded, every document and every stored row. A function, so that
-- the plans of the queries over the view count on a few pending documents, whatever the
-- statistics of a list that fills and empties faster than they follow it say.
create or replace function doc_com_rest_pending_roots()
returns setof int4
language plpgsql
stable
rows 100
as $$
begin
    return query
    select p.id_doc_com
    from doc_com_rest_pending p
    where p.id_doc_com is not null
    union
    select d.doc_com_storno_id
    from doc_com_rest_pending p
    join doc_com d on d.id = p.id_doc_com
    where d.doc_com_storno_id is not null
    union
    select d.id
    from doc_com d
    where exists (select 1 from doc_com_rest_pending a where a.id_doc_com is null)
    union
    select c.id_doc_com
    from doc_com_rest_curent c
    where exists (select 1 from doc_com_rest_pending a where a.id_doc_com is null);
end $$;

-- Documents with an amount still to be collected, credit notes folded into the documents
-- they credit: the stored rows of the documents not written since the last fold, and the
-- others worked out from the documents and collections as the reader sees them.
create or replace view view_doc_com_rest_curent as
with pending as materialized (  -- worked out once for both parts
    select r.id_doc_com from doc_com_rest_pending_roots() as r(id_doc_com)
)
select c.partener, c.data_scadenta, c.moneda, c.data_doc, c.tip_doc, c.nr_doc, c.val_mon, c.rest_mon_com, c.curs,
       c.com_int, c.urm_incasare, c.emitent, c.id_doc_com
from doc_com_rest_curent c
where not exists (select 1 from pending p where p.id_doc_com = c.id_doc_com)
union all
select k.partener, k.data_scadenta, k.moneda, k.data_doc, k.tip_doc, k.nr_doc, k.val_mon, k.rest_mon_com, k.curs,
       k.com_int, k.urm_incasare, k.emitent, k.id_doc_com
from doc_com_rest_calcul k
where k.id_doc_com in (select p.id_doc_com from pending p);

-- Moves the pending documents into the stored rows. One statement, so one snapshot: it
-- removes exactly the pending rows it sees and stores the documents as that same snapshot
-- shows them; a write that this snapshot does not show keeps its pending row, so the view
-- goes on computing it. Folds take turns through a lock tried, never waited for, and kept
-- to the end of the transaction; a fold that finds it taken leaves the work to that one.
-- Only under READ COMMITTED: a snapshot older than the last fold's commit would meet rows
-- that fold removed. Returns how many documents it brought up to date.
create or replace function doc_com_rest_fold()
returns int4
language plpgsql
set jit = off
as $$
declare
    v_n int4;
begin
    if current_setting('transaction_isolation') <> 'read committed'
       or not pg_try_advisory_xact_lock(hashtext('doc_com_rest_fold')) then
        return 0;
    end if;
    with taken as (
        delete from doc_com_rest_pending returning id_doc_com
    ),
    everything as (
        select exists (select 1 from taken t where t.id_doc_com is null) as yes
    ),
    root as (
        select t.id_doc_com from taken t where t.id_doc_com is not null
        union
        select d.doc_com_storno_id
        from doc_com d
        where d.id in (select t.id_doc_com from taken t) and d.doc_com_storno_id is not null
        union
        select d.id from doc_com d where (select e.yes from everything e)
        union
        select c.id_doc_com from doc_com_rest_curent c where (select e.yes from everything e)
    ),
    fresh as (
        select k.partener, k.data_scadenta, k.moneda, k.data_doc, k.tip_doc, k.nr_doc, k.val_mon, k.rest_mon_com,
               k.curs, k.com_int, k.urm_incasare, k.emitent, k.id_doc_com
        from doc_com_rest_calcul k
        where k.id_doc_com in (select r.id_doc_com from root r)
    ),
    gone as (
        delete from doc_com_rest_curent c
        where c.id_doc_com in (select r.id_doc_com from root r)
          and not exists (select 1 from fresh f where f.id_doc_com = c.id_doc_com)
    ),
    stored as (
        insert into doc_com_rest_curent (partener, data_scadenta, moneda, data_doc, tip_doc, nr_doc, val_mon,
                                         rest_mon_com, curs, com_int, urm_incasare, emitent, id_doc_com)
        select f.partener, f.data_scadenta, f.moneda, f.data_doc, f.tip_doc, f.nr_doc, f.val_mon, f.rest_mon_com,
               f.curs, f.com_int, f.urm_incasare, f.emitent, f.id_doc_com
        from fresh f
        on conflict (id_doc_com) do update
            set partener = excluded.partener, data_scadenta = excluded.data_scadenta, moneda = excluded.moneda,
                data_doc = excluded.data_doc, tip_doc = excluded.tip_doc, nr_doc = excluded.nr_doc,
                val_mon = excluded.val_mon, rest_mon_com = excluded.rest_mon_com, curs = excluded.curs,
                com_int = excluded.com_int, urm_incasare = excluded.urm_incasare, emitent = excluded.emitent
            where (doc_com_rest_curent.partener, doc_com_rest_curent.data_scadenta, doc_com_rest_curent.moneda,
                   doc_com_rest_curent.data_doc, doc_com_rest_curent.tip_doc, doc_com_rest_curent.nr_doc,
                   doc_com_rest_curent.val_mon, doc_com_rest_curent.rest_mon_com, doc_com_rest_curent.curs,
                   doc_com_rest_curent.com_int, doc_com_rest_curent.urm_incasare, doc_com_rest_curent.emitent)
                  is distinct from
                  (excluded.partener, excluded.data_scadenta, excluded.moneda, excluded.data_doc, excluded.tip_doc,
                   excluded.nr_doc, excluded.val_mon, excluded.rest_mon_com, excluded.curs, excluded.com_int,
                   excluded.urm_incasare, excluded.emitent)
    )
    select count(*) into v_n from root;
    -- A large fold (an import, a first filling) leaves the planner's view of the stored rows
    -- out of date: the receivables list reads them by partner next.
    perform o_corvanta_analizeaza('doc_com_rest_curent', v_n, '{id_doc_com, partener}');
    return v_n;
end $$;

-- Every document pending, then folded: what the installation does on a database that
-- already holds documents. It waits for a fold under way rather than skipping.
create or replace function doc_com_rest_fill()
returns int4
language plpgsql as $$
begin
    -- The fold does nothing under an older snapshot: the fill would report success and leave
    -- every document to be worked out at each read.
    if current_setting('transaction_isolation') <> 'read committed' then
        raise exception 'doc_com_rest_fill: resturile se completeaza doar cu izolare read committed, nu %',
            current_setting('transaction_isolation');
    end if;
    perform pg_advisory_xact_lock(hashtext('doc_com_rest_fold'));
    insert into doc_com_rest_pending (id_doc_com) values (null);
    return doc_com_rest_fold();  -- the lock is already this transaction's
end $$;

-- After each statement that writes documents: the written documents and the documents
-- they credited before and after it. Statement-level, with the written rows as transition
-- tables: a set-based write is one insert, whatever its number of rows.
create or replace function doc_com_rest_after_doc_com()
returns trigger
language plpgsql as $$
begin
    if tg_op = 'INSERT' then
        insert into doc_com_rest_pending (id_doc_com)
        select id from new_rows
        union
        select doc_com_storno_id from new_rows where doc_com_storno_id is not null;
    elsif tg_op = 'UPDATE' then
        insert into doc_com_rest_pending (id_doc_com)
        select id from old_rows
        union
        select doc_com_storno_id from old_rows where doc_com_storno_id is not null
        union
        select id from new_rows
        union
        select doc_com_storno_id from new_rows where doc_com_storno_id is not null;
    else
        insert into doc_com_rest_pending (id_doc_com)
        select id from old_rows
        union
        select doc_com_storno_id from old_rows where doc_com_storno_id is not null;
    end if;
    return null;
end $$;

-- After each statement that writes collections: the documents collected on, before and
-- after it.
create or replace function doc_com_rest_after_incasare()
returns trigger
language plpgsql as $$
begin
    if tg_op = 'INSERT' then
        insert into doc_com_rest_pending (id_doc_com) select distinct doc_com_id from new_rows;
    elsif tg_op = 'UPDATE' then
        insert into doc_com_rest_pending (id_doc_com)
        select doc_com_id from new_rows union select doc_com_id from old_rows;
    else
        insert into doc_com_rest_pending (id_doc_com) select distinct doc_com_id from old_rows;
    end if;
    return null;
end $$;

-- After a truncation: every document pending.
create or replace function doc_com_rest_after_truncate()
returns trigger
language plpgsql as $$
begin
    insert into doc_com_rest_pending (id_doc_com) values (null);
    return null;
end $$;

create or replace trigger doc_com_rest_insert after insert on doc_com
    referencing new table as new_rows
    for each statement execute function doc_com_rest_after_doc_com();
create or replace trigger doc_com_rest_update after update on doc_com
    referencing old table as old_rows new table as new_rows
    for each statement execute function doc_com_rest_after_doc_com();
create or replace trigger doc_com_rest_delete after delete on doc_com
    referencing old table as old_rows
    for each statement execute function doc_com_rest_after_doc_com();
create or replace trigger doc_com_rest_truncate after truncate on doc_com
    for each statement execute function doc_com_rest_after_truncate();

create or replace trigger doc_com_rest_insert after insert on incasare
    referencing new table as new_rows
    for each statement execute function doc_com_rest_after_incasare();
create or replace trigger doc_com_rest_update after update on incasare
    referencing old table as old_rows new table as new_rows
    for each statement execute function doc_com_rest_after_incasare();
create or replace trigger doc_com_rest_delete after delete on incasare
    referencing old table as old_rows
    for each statement execute function doc_com_rest_after_incasare();
create or replace trigger doc_com_rest_truncate after truncate on incasare
    for each statement execute function doc_com_rest_after_truncate();

-- What earlier versions kept the stored rows with: they locked the documents they refreshed.
set client_min_messages = warning;  -- "does not exist, skipping" is the usual case
drop function if exists doc_com_rest_refresh(int4[]);
drop function if exists doc_com_rest_rebuild();
reset client_min_messages;
