-- Session settings of the program's role: the role that loads these files owns the tables
-- and is the one the program connects as. They hold for its new sessions in every database.
--
-- random_page_cost: the company's data is read from memory, not from spinning disks, so a
-- page read out of order costs about what the next page does. At the default cost of 4 the
-- planner reads every imported invoice and booking file to list one partner's invoices,
-- instead of reaching the few it needs through their indexes.
-- jit: the program's statements are short. Compiling one with JIT, which the server starts
-- above a cost that large companies reach, takes longer than running it (the receivables list
-- once spent two seconds of each search compiling).
-- default_transaction_isolation: the program folds the written documents into the stored
-- remaining amounts only under READ COMMITTED; a company database whose default is stricter
-- would leave every written document to be worked out again at each read.
--
-- Each is set only when missing: applying these files again leaves the role untouched (and
-- two installations at once do not update its row together).
do $$
declare
    v_set text[] := coalesce((select s.setconfig from pg_db_role_setting s
                              where s.setrole = (select oid from pg_roles where rolname = current_user)
                                and s.setdatabase = 0), '{}');
begin
    if not v_set @> array['random_page_cost=1.1'] then
        alter role current_user set random_page_cost = 1.1;
    end if;
    if not v_set @> array['jit=off'] then
        alter role current_user set jit = off;
    end if;
    if not v_set @> array['default_transaction_isolation=read committed'] then
        alter role current_user set default_transaction_isolation = 'read committed';
    end if;
end $$;
