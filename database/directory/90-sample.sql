-- Sample companies on the local cluster. The loader passes the cluster's port as the
-- psql variable cluster_port. Both databases are copies of the same company template:
-- "Demo Travel" compares passwords as typed, "Demo Travel SHA" compares their SHA-256 hex.

insert into m_firma (nume_firma, ip, port, db_name, activ, m_site, pw_hash_type) values
    ('Demo Travel',     '127.0.0.1', :'cluster_port'::int4, 'dalmor1', true, false, null),
    ('Demo Travel SHA', '127.0.0.1', :'cluster_port'::int4, 'dalmor2', true, false, 'HashSHA2');
