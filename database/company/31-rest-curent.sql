-- What is still to be collected on each sales document. The receivables list reads it for
-- every document at once, so it is kept in a table that every write to documents or
-- collections brings up to date, rather than summed again for each row of every read.

-- The remaining amount of each document, from the documents and collections as they are:
-- its value less its collections, plus each credit note that credits it (the note's
-- negative value less the note's own collections). A credit note that credits a document
-- is not a row of its own; documents with nothing left are left out.
create view doc_com_rest_calcul as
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

-- The rows of doc_com_rest_calcul as of the last write, kept by the triggers below.
create table doc_com_rest_curent as select * from doc_com_rest_calcul with no data;
alter table doc_com_rest_curent add primary key (id_doc_com);
create index doc_com_rest_curent_partener on doc_com_rest_curent (partener);

-- Documents with an amount still to be collected, credit notes folded into the
-- documents they credit.
create view view_doc_com_rest_curent as
select partener, data_scadenta, moneda, data_doc, tip_doc, nr_doc, val_mon, rest_mon_com, curs, com_int,
       urm_incasare, emitent, id_doc_com
from doc_com_rest_curent;

-- Brings up to date the stored rows of the documents pdocs and of the documents they
-- credit. Every document concerned is locked first, all in one statement in id order so
-- that two writers cannot deadlock here; a session that had to wait then reads what the
-- other one committed, so concurrent writes to the same document leave its amount right.
-- The lock returns each document as it is now: a credit note that was moved to another
-- document meanwhile brings that document in on another round.
-- Each statement is planned for the documents at hand (one collection or a whole import),
-- never from a plan cached for another count or for tables that have grown since, and runs
-- without JIT compilation, which costs far more than the index lookups it would speed up.
create function doc_com_rest_refresh(pdocs int4[])
returns void
language plpgsql
set plan_cache_mode = force_custom_plan
set jit = off
as $$
declare
    v_lock    int4[];
    v_locked  int4[] := '{}';
    v_credits int4[];
begin
    if coalesce(cardinality(pdocs), 0) = 0 then
        return;  -- a statement that wrote no row
    end if;
    v_lock := array(select unnest(pdocs)
                    union
                    select d.doc_com_storno_id from doc_com d where d.id = any (pdocs) and d.doc_com_storno_id is not null);
    loop
        select coalesce(array_agg(l.doc_com_storno_id) filter (where l.doc_com_storno_id is not null), '{}')
        into v_credits
        from (select d.id, d.doc_com_storno_id from doc_com d where d.id = any (v_lock) order by d.id
              for no key update) l;
        v_locked := v_locked || v_lock;
        exit when v_credits <@ v_locked;
        v_lock := array(select unnest(v_credits) except select unnest(v_locked));
    end loop;

    delete from doc_com_rest_curent where id_doc_com = any (v_locked);
    insert into doc_com_rest_curent select * from doc_com_rest_calcul where id_doc_com = any (v_locked);
end $$;

-- After each statement that writes documents: the written documents and the documents
-- they credited before and after it.
create function doc_com_rest_after_doc_com()
returns trigger
language plpgsql as $$
begin
    if tg_op = 'INSERT' then
        perform doc_com_rest_refresh(array(select id from new_rows));
    elsif tg_op = 'UPDATE' then
        perform doc_com_rest_refresh(array(select id from old_rows
                                           union
                                           select doc_com_storno_id from old_rows where doc_com_storno_id is not null
                                           union
                                           select id from new_rows));
    else
        perform doc_com_rest_refresh(array(select id from old_rows
                                           union
                                           select doc_com_storno_id from old_rows where doc_com_storno_id is not null));
    end if;
    return null;
end $$;

-- After each statement that writes collections: the documents collected on, before and
-- after it.
create function doc_com_rest_after_incasare()
returns trigger
language plpgsql as $$
begin
    if tg_op = 'INSERT' then
        perform doc_com_rest_refresh(array(select doc_com_id from new_rows));
    elsif tg_op = 'UPDATE' then
        perform doc_com_rest_refresh(array(select doc_com_id from new_rows union select doc_com_id from old_rows));
    else
        perform doc_com_rest_refresh(array(select doc_com_id from old_rows));
    end if;
    return null;
end $$;

-- After a truncation, every stored row is made again.
create function doc_com_rest_rebuild()
returns trigger
language plpgsql
set jit = off
as $$
begin
    delete from doc_com_rest_curent;
    insert into doc_com_rest_curent select * from doc_com_rest_calcul;
    return null;
end $$;

-- Statement-level, with the written rows as transition tables: a set-based write is one
-- refresh, whatever its number of rows.
create trigger doc_com_rest_insert after insert on doc_com
    referencing new table as new_rows
    for each statement execute function doc_com_rest_after_doc_com();
create trigger doc_com_rest_update after update on doc_com
    referencing old table as old_rows new table as new_rows
    for each statement execute function doc_com_rest_after_doc_com();
create trigger doc_com_rest_delete after delete on doc_com
    referencing old table as old_rows
    for each statement execute function doc_com_rest_after_doc_com();
create trigger doc_com_rest_truncate after truncate on doc_com
    for each statement execute function doc_com_rest_rebuild();

create trigger doc_com_rest_insert after insert on incasare
    referencing new table as new_rows
    for each statement execute function doc_com_rest_after_incasare();
create trigger doc_com_rest_update after update on incasare
    referencing old table as old_rows new table as new_rows
    for each statement execute function doc_com_rest_after_incasare();
create trigger doc_com_rest_delete after delete on incasare
    referencing old table as old_rows
    for each statement execute function doc_com_rest_after_incasare();
create trigger doc_com_rest_truncate after truncate on incasare
    for each statement execute function doc_com_rest_rebuild();
