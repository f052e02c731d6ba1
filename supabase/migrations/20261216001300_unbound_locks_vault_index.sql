set local lock_timeout = '2s';

-- Deleting a vault, or its owner, finds the vault's unbound locks through
-- this index (the foreign key cascades) rather than by reading them all.
create index unbound_locks_vault_id_idx on private.unbound_locks (vault_id);
