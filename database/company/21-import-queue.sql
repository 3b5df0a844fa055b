-- Import runs of several workstations on one company database, and documents whose text the
-- database cannot store.
--
-- Runs queue: every import function first takes the company's import lock, held until its
-- call ends (its transaction), so two overlapping runs write one after the other and each
-- sees what the other wrote: a document another run wrote is simply found written.
--
-- Error rows have a key: a document keeps at most one error of a kind (id_doc, tip_doc); one
-- without a readable id keeps one row per message. The statements below may run on a database
-- made before the key: they first drop the extra rows that such a database may hold.

set client_min_messages = warning;  -- "does not exist, skipping" is the usual case
delete from tirsa_ins_doc_err e
using tirsa_ins_doc_err newer
where newer.tip_doc = e.tip_doc and newer.id_doc = e.id_doc and newer.id > e.id;
delete from tirsa_ins_doc_err e
using tirsa_ins_doc_err newer
where e.id_doc is null and newer.id_doc is null and newer.tip_doc = e.tip_doc
  and newer.err_msg is not distinct from e.err_msg and newer.id > e.id;
drop index if exists tirsa_ins_doc_err_doc;
create unique index if not exists tirsa_ins_doc_err_doc on tirsa_ins_doc_err (id_doc, tip_doc);
create unique index if not exists tirsa_ins_doc_err_fara_id on tirsa_ins_doc_err (tip_doc, md5(err_msg))
    where id_doc is null;
reset client_min_messages;

-- Waits for the company's import lock and keeps it to the end of the transaction. Returns
-- true, so that a function can take it in its first declaration.
create or replace function o_corvanta_import_lock()
returns boolean
language sql volatile as $$
    select true from pg_advisory_xact_lock(hashtext('o_corvanta_import'))
$$;

-- The list pmembru of a reply that is JSON but holds text the database cannot store (the
-- escape \u0000, or half of a surrogate pair without its other half): the documents without
-- such text, in their order; each of the others becomes its error row (kind ptip_doc, the id
-- read from its member pcamp_id). Null when even so the reply is not an object with that list.
create or replace function o_corvanta_json_lista_stocabila(presponse text, pmembru text, pcamp_id text, ptip_doc text)
returns jsonb
language plpgsql as $$
declare
    v_libere int4[];  -- private-use characters that the reply holds neither as such nor escaped
    v_bara   text;    -- stands for an escaped backslash while the other escapes are read
    v_semn   text;    -- takes the place of each unstorable escape
    v_text   text;
    v_doc    jsonb;
    v_el     jsonb;
    v_bune   jsonb := '[]';
begin
    -- Taken among U+E000 .. U+E999, whose escapes differ in the case of their "e" only: each
    -- test reads the body where it is, never a copy of it.
    select array_agg(c.cp order by c.cp) into v_libere
    from (select cp from generate_series(57344, 59801) as cp
          where to_hex(cp) ~ '^e[0-9]{3}$'
            and strpos(presponse, chr(cp)) = 0
            and strpos(presponse, '\u' || to_hex(cp)) = 0
            and strpos(presponse, '\uE' || substr(to_hex(cp), 2)) = 0
          limit 2) as c;
    if coalesce(cardinality(v_libere), 0) < 2 then
        return null;
    end if;
    v_bara := chr(v_libere[1]);
    v_semn := '\u' || to_hex(v_libere[2]);
    -- Once the escaped backslashes are set aside, every backslash left begins an escape.
    v_text := replace(presponse, '\\', v_bara);
    v_text := replace(v_text, '\u0000', v_semn);
    v_text := regexp_replace(v_text, '\\u[dD][89abAB][0-9a-fA-F]{2}(?!\\u[dD][c-fC-F][0-9a-fA-F]{2})', v_semn, 'g');
    v_text := regexp_replace(v_text, '(?<!\\u[dD][89abAB][0-9a-fA-F]{2})\\u[dD][c-fC-F][0-9a-fA-F]{2}', v_semn, 'g');
    v_text := replace(v_text, v_bara, '\\');
    begin
        v_doc := v_text::jsonb;
    exception when others then
        return null;
    end;
    if jsonb_typeof(v_doc) is distinct from 'object' or jsonb_typeof(v_doc -> pmembru) is distinct from 'array' then
        return null;
    end if;
    for v_el in select e from jsonb_array_elements(v_doc -> pmembru) as e loop
        if strpos(v_el::text, chr(v_libere[2])) = 0 then
            v_bune := v_bune || jsonb_build_array(v_el);
        else
            perform o_corvanta_err(o_corvanta_cheie_id(v_el -> pcamp_id), ptip_doc,
                                   format('documentul %s contine un caracter care nu poate fi stocat '
                                          '(\u0000 sau jumatate de pereche surogat)',
                                          coalesce(o_corvanta_cheie_id(v_el -> pcamp_id)::text, 'fara id')));
        end if;
    end loop;
    return v_bune;
end $$;
