-- Company directory: which server, port and database hold each company's data.
-- The login looks a company up by its exact name and connects to what this row says.

create table m_firma (
    nume_firma   varchar(200) primary key,  -- company name as the user types it (exact match)
    ip           text    not null,          -- host of the company's database server
    port         int4    not null default 5432,
    db_name      text    not null,          -- the company database on that server
    activ        boolean not null default true,
    m_site       boolean not null default false,
    pw_hash_type varchar(23)                -- 'HashSHA2': emitent.operator_parola holds the SHA-256 hex
);
