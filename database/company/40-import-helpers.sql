-- Helpers of the import functions (41-import-replies.sql, 42-import-invoices.sql,
-- 43-import-documents.sql): reading
-- the platform's JSON replies and keeping the list of documents that could not be taken.
--
-- Everything from the platform stays a jsonb value or a parameter; no SQL is ever built
-- from it. Messages are for the user: they name the document and the field at fault.
-- Errors raised with RAISE carry SQLSTATE P0001 and an already readable message; any
-- other error inside a document is explained again field by field (o_corvanta_camp_eronat).

-- The list member of a reply: presponse must be a JSON object whose member pmembru is an
-- array. Anything else fails the whole call, so nothing of a broken reply is stored. A reply
-- that is JSON but holds text the database cannot store (\u0000: 22P05; half of a surrogate
-- pair: 22P02 on a reply that has such an escape) loses only the documents holding it: each
-- becomes its error row (kind ptip_doc, id from pcamp_id; 21-import-queue.sql). A reply larger
-- than the database can hold as one value fails with SQLSTATE 54000 and a message that says so.
create or replace function o_corvanta_json_lista(presponse text, pfunctie text, pmembru text,
                                                 pcamp_id text default null, ptip_doc text default null)
returns jsonb
language plpgsql as $$
declare
    v_doc    jsonb;
    v_lista  jsonb;
    v_detail text;
begin
    if presponse is null then
        raise exception '%: raspunsul lipseste', pfunctie;
    end if;
    begin
        v_doc := presponse::jsonb;
    exception
        when untranslatable_character or invalid_text_representation then
            -- strpos reads the body where it is; the escapes of a surrogate all begin so.
            if ptip_doc is not null
               and (sqlstate = '22P05' or strpos(presponse, '\ud') > 0 or strpos(presponse, '\uD') > 0) then
                v_lista := o_corvanta_json_lista_stocabila(presponse, pmembru, pcamp_id, ptip_doc);
                if v_lista is not null then
                    return v_lista;
                end if;
            end if;
            -- The detail quotes the bad token: keep it short, a reply can be huge.
            get stacked diagnostics v_detail = pg_exception_detail;
            raise exception '%: raspunsul nu este JSON valid (%)', pfunctie,
                left(coalesce(nullif(v_detail, ''), sqlerrm), 120);
        when program_limit_exceeded or out_of_memory or internal_error then
            if sqlstate = 'XX000' and sqlerrm not like 'invalid memory alloc request size%' then
                raise;
            end if;
            raise exception using
                errcode = 'program_limit_exceeded',
                message = format('%s: raspunsul are %s MB si depaseste ce poate primi baza de date intr-un apel (%s)',
                                 pfunctie, octet_length(presponse) / 1048576, sqlerrm);
    end;
    if jsonb_typeof(v_doc) is distinct from 'object'
       or jsonb_typeof(v_doc -> pmembru) is distinct from 'array' then
        raise exception '%: raspunsul nu are forma asteptata (un obiect JSON cu lista "%")',
            pfunctie, pmembru;
    end if;
    return v_doc -> pmembru;
end $$;

-- A short quotation of a value from the platform for a message ("-" for none).
create or replace function o_corvanta_citat(pval text)
returns text
language sql immutable as $$
    select case when pval is null then '-'
                when length(pval) > 60 then '"' || left(pval, 57) || '..."'
                else '"' || pval || '"' end
$$;

-- The platform id of a document (member pcamp, an integer): raises a readable message
-- when the element is not an object or the id is missing or not a 32-bit integer.
create or replace function o_corvanta_json_id(pdoc jsonb, pcamp text)
returns int4
language plpgsql immutable as $$
declare
    v_text text;
begin
    if jsonb_typeof(pdoc) is distinct from 'object' then
        raise exception 'elementul nu este un obiect JSON';
    end if;
    v_text := pdoc ->> pcamp;
    if v_text is null then
        raise exception 'lipseste campul "%"', pcamp;
    end if;
    begin
        return v_text::int4;
    exception when others then
        raise exception 'campul "%" are o valoare incorecta: %', pcamp, o_corvanta_citat(v_text);
    end;
end $$;

-- Raises a readable message for the first member of pcampuri that is missing or null.
create or replace function o_corvanta_json_cere(pdoc jsonb, pcampuri text[])
returns void
language plpgsql immutable as $$
declare
    v_camp text;
begin
    foreach v_camp in array pcampuri loop
        if coalesce(jsonb_typeof(pdoc -> v_camp), 'null') = 'null' then
            raise exception 'lipseste campul "%"', v_camp;
        end if;
    end loop;
end $$;

-- A detail list of a document: null when the member is absent (the stored list is then
-- kept), the array itself otherwise; raises when it is neither an array nor null, or when
-- one of its elements is not an object with an id.
create or replace function o_corvanta_json_detalii(pdoc jsonb, pmembru text)
returns jsonb
language plpgsql immutable as $$
declare
    v_lista jsonb := pdoc -> pmembru;
    v_nr    int4;
begin
    if v_lista is null then
        return null;
    end if;
    if jsonb_typeof(v_lista) = 'null' then
        return '[]'::jsonb;
    end if;
    if jsonb_typeof(v_lista) <> 'array' then
        raise exception 'campul "%" nu este o lista', pmembru;
    end if;
    select e.nr into v_nr
    from jsonb_array_elements(v_lista) with ordinality as e(val, nr)
    where jsonb_typeof(e.val) is distinct from 'object'
       or coalesce(jsonb_typeof(e.val -> 'id'), 'null') = 'null'
    order by e.nr
    limit 1;
    if v_nr is not null then
        raise exception 'elementul % din "%" nu este un obiect cu "id"', v_nr, pmembru;
    end if;
    return v_lista;
end $$;

-- The first member of pdoc whose value does not convert to its type, as a message; null
-- when every listed member converts. pcampuri holds 'member:type' with type int4, numeric,
-- date or bool (text members always convert and need not be listed).
create or replace function o_corvanta_camp_eronat(pdoc jsonb, pcampuri text[])
returns text
language plpgsql immutable as $$
declare
    v_spec text;
    v_camp text;
    v_val  text;
begin
    if jsonb_typeof(pdoc) is distinct from 'object' then
        return 'elementul nu este un obiect JSON';
    end if;
    foreach v_spec in array pcampuri loop
        v_camp := split_part(v_spec, ':', 1);
        v_val := pdoc ->> v_camp;
        continue when v_val is null;
        -- A value in the plain JSON form of its type converts: only the others are tried.
        continue when case split_part(v_spec, ':', 2)
                          when 'int4' then o_corvanta_ok_id(pdoc -> v_camp)
                          when 'numeric' then jsonb_typeof(pdoc -> v_camp) = 'number'
                          when 'bool' then jsonb_typeof(pdoc -> v_camp) = 'boolean'
                          else false end;
        begin
            case split_part(v_spec, ':', 2)
                when 'int4' then perform v_val::int4;
                when 'numeric' then perform v_val::numeric;
                when 'date' then perform v_val::date;
                when 'bool' then perform v_val::boolean;
            end case;
        exception when others then
            return format('campul "%s" are o valoare incorecta: %s', v_camp, o_corvanta_citat(v_val));
        end;
    end loop;
    return null;
end $$;

-- The same over every element of a detail list, naming the element.
create or replace function o_corvanta_camp_eronat_lista(plista jsonb, pmembru text, pcampuri text[])
returns text
language plpgsql immutable as $$
declare
    v_el  jsonb;
    v_nr  int8;
    v_msg text;
begin
    if jsonb_typeof(plista) is distinct from 'array' then
        return null;
    end if;
    for v_el, v_nr in select e.val, e.nr from jsonb_array_elements(plista) with ordinality as e(val, nr) loop
        v_msg := o_corvanta_camp_eronat(v_el, pcampuri);
        if v_msg is not null then
            return format('elementul %s din "%s": %s', v_nr, pmembru, v_msg);
        end if;
    end loop;
    return null;
end $$;

-- Records that a document could not be taken. A document keeps one error of a kind: a new
-- one replaces the old (for a document without a readable id: the same message). The keys
-- are in 21-import-queue.sql.
create or replace function o_corvanta_err(pid_doc int4, ptip_doc text, perr_msg text)
returns void
language sql as $$
    insert into tirsa_ins_doc_err (id_doc, tip_doc, err_msg)
    select pid_doc, ptip_doc, perr_msg where pid_doc is not null
    on conflict (id_doc, tip_doc) do update set err_msg = excluded.err_msg, data_ins = excluded.data_ins;
    insert into tirsa_ins_doc_err (id_doc, tip_doc, err_msg)
    select null, ptip_doc, perr_msg where pid_doc is null
    on conflict (tip_doc, md5(err_msg)) where id_doc is null do update set data_ins = excluded.data_ins;
$$;

-- A document that was taken has no error of that kind any more.
create or replace function o_corvanta_err_sterge(pid_doc int4, ptip_doc text)
returns void
language sql as $$
    delete from tirsa_ins_doc_err where tip_doc = ptip_doc and id_doc = pid_doc;
$$;

-- The same for many documents of a kind at once: each of pids loses its errors of the kind
-- and, when pmsgs has a message at its place, gets that one. The ids are distinct and not null.
create or replace function o_corvanta_err_toate(pids int4[], ptip_doc text, pmsgs text[] default null)
returns void
language sql as $$
    delete from tirsa_ins_doc_err e
    using unnest(pids, pmsgs) as n(id, msg)
    where e.tip_doc = ptip_doc and e.id_doc = n.id and n.msg is null;
    insert into tirsa_ins_doc_err (id_doc, tip_doc, err_msg)
    select e.id, ptip_doc, e.msg
    from unnest(pids, pmsgs) as e(id, msg)
    where e.msg is not null
    on conflict (id_doc, tip_doc) do update set err_msg = excluded.err_msg, data_ins = excluded.data_ins;
$$;

-- Quick checks that a member of a document will store as it is. Each says yes only for a
-- value that storing surely takes: the member absent, JSON null, or the plain JSON form of
-- its type. A value in any other form (a number written as a string, a date that is not a
-- day) sends its document the careful way, one by one, where storing it decides. They raise
-- nothing and are inlined into the queries that check whole replies at once.
create or replace function o_corvanta_ok_numeric(v jsonb)
returns boolean
language sql immutable as $$
    select coalesce(jsonb_typeof(v) in ('number', 'null'), true)
$$;

create or replace function o_corvanta_ok_bool(v jsonb)
returns boolean
language sql immutable as $$
    select coalesce(jsonb_typeof(v) in ('boolean', 'null'), true)
$$;

-- A detail list: absent, null or an array (its elements are checked on their own).
create or replace function o_corvanta_ok_lista(v jsonb)
returns boolean
language sql immutable as $$
    select coalesce(jsonb_typeof(v) in ('array', 'null'), true)
$$;

-- An id: a JSON integer of 32 bits, written without a fraction (2.0 does not convert).
create or replace function o_corvanta_ok_id(v jsonb)
returns boolean
language sql immutable as $$
    select coalesce(jsonb_typeof(v) = 'number'
                    and scale(v::numeric) = 0 and v::numeric between -2147483648 and 2147483647, false)
$$;

create or replace function o_corvanta_ok_int4(v jsonb)
returns boolean
language sql immutable as $$
    select v is null or jsonb_typeof(v) = 'null' or o_corvanta_ok_id(v)
$$;

-- A date, as text: pdate_rele lists the texts of the reply that do not convert.
create or replace function o_corvanta_ok_data(t text, pdate_rele text[])
returns boolean
language sql immutable as $$
    select t is null or not t = any(pdate_rele)
$$;

-- The id that o_corvanta_json_id reads from v (an integer's text, blanks and sign allowed),
-- or null when it reads none: documents of one reply with the same id are taken in order.
create or replace function o_corvanta_cheie_id(v jsonb)
returns int4
language sql immutable as $$
    select case jsonb_typeof(v)
               when 'number' then case when o_corvanta_ok_id(v) then v::numeric::int4 end
               when 'string' then
                   case when v #>> '{}' ~ '^\s*[+-]?[0-9]{1,30}\s*$'
                             and substring(v #>> '{}' from '[+-]?[0-9]+')::numeric between -2147483648 and 2147483647
                        then substring(v #>> '{}' from '[+-]?[0-9]+')::int4 end
           end
$$;

-- Which of the date texts pdate (distinct) do not convert to a date.
create or replace function o_corvanta_date_rele(pdate text[])
returns text[]
language plpgsql stable as $$
declare
    v_data text;
    v_rele text[] := '{}';
begin
    begin
        perform count(d::date) from unnest(pdate) as d;  -- nearly always all of them do
        return v_rele;
    exception when others then
        null;
    end;
    foreach v_data in array pdate loop
        begin
            perform v_data::date;
        exception when others then
            v_rele := v_rele || v_data;
        end;
    end loop;
    return v_rele;
end $$;

-- Brings the planner's statistics of ptabel up to date when a run added pnr rows to it, a
-- large share of what it held: the statements after it (the foreign-key checks of detail
-- rows, the joins of the next steps) would otherwise be planned for the table as it was,
-- and a plan made for a nearly empty table scans it whole for every row. Only the columns
-- pcoloane that those statements look rows up by are analysed (the row count comes with
-- them); only the table's owner may analyse it, for another role the server keeps them.
create or replace function o_corvanta_analizeaza(ptabel regclass, pnr int8, pcoloane text[])
returns void
language plpgsql as $$
begin
    if exists (select 1
               from pg_class c
               where c.oid = ptabel
                 and pg_has_role(c.relowner, 'USAGE')
                 and pnr > 50 + 0.1 * greatest(c.reltuples, 0)) then
        execute format('analyze %s (%s)', ptabel,
                       (select string_agg(quote_ident(k), ', ') from unnest(pcoloane) as k));
    end if;
end $$;

-- Splits the documents 0 .. pn - 1 of a reply's list: those in pune are taken one by one
-- (puna, in reply order), the others all together (podata).
create or replace function o_corvanta_imparte(pn int4, pune int4[], out podata int4[], out puna int4[])
language sql immutable as $$
    select coalesce(array_agg(g.i order by g.i) filter (where u.i is null), '{}'),
           coalesce(array_agg(g.i order by g.i) filter (where u.i is not null), '{}')
    from generate_series(0, pn - 1) as g(i)
    left join (select distinct e from unnest(pune) as e) as u(i) on u.i = g.i
$$;

-- The documents of a list whose id (member pcamp, as o_corvanta_json_id reads it) another
-- document of the list has too: they are taken one by one, in reply order, as the later
-- one decides what stays.
create or replace function o_corvanta_id_repetat(plista jsonb, pcamp text)
returns setof int4
language sql immutable as $$
    select d.i
    from (select e.i, count(*) over (partition by e.id) as n
          from (select x.i, o_corvanta_cheie_id(x.v) as id
                from (select i, plista #> array[i::text, pcamp] as v
                      from generate_series(0, jsonb_array_length(plista) - 1) as i
                      offset 0) as x) as e
          where e.id is not null) as d
    where d.n > 1
$$;

-- The detail list pmembru of document pi of plista when it is an array, else null.
create or replace function o_corvanta_lista(plista jsonb, pi int4, pmembru text)
returns jsonb
language sql immutable as $$
    select case when jsonb_typeof(plista #> array[pi::text, pmembru]) = 'array' then plista #> array[pi::text, pmembru] end
$$;
