-- Planner settings of the program's role: the role that loads these files owns the tables
-- and is the one the program connects as. They hold for its new sessions in every database.

-- The company's data is read from memory, not from spinning disks, so a page read out of
-- order costs about what the next page does. At the default cost of 4 the planner reads
-- every imported invoice and booking file to list one partner's invoices, instead of
-- reaching the few it needs through their indexes.
alter role current_user set random_page_cost = 1.1;

-- The program's statements are short. Compiling one with JIT, which the server starts above
-- a cost that large companies reach, takes longer than running it (the receivables list once
-- spent two seconds of each search compiling).
alter role current_user set jit = off;
