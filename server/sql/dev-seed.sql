-- Recovery accounts for local use: tops the pool up to eight free accounts
-- on every start, so a backend kept across many test runs never runs dry.
-- Passwords are drawn from the database's strong random source, so none is
-- ever written down.
with pool as (
  select coalesce(max(id), 0) as last_id,
         count(*) filter (where vault_id is null
                            and (reserved_by is null or reserved_until <= now())) as free
  from private.recovery_accounts
)
insert into private.recovery_accounts (email, password)
select format('recovery%s@example.com', pool.last_id + n), replace(gen_random_uuid()::text, '-', '')
from pool, generate_series(1, greatest(0, 8 - pool.free)::int) as n
on conflict (email) do nothing;
