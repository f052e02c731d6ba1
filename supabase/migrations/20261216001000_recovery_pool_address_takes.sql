set local lock_timeout = '2s';

-- The pool's share per client address bounds how fast Starts from one address
-- take accounts, no longer how many accounts people there hold: counting what
-- is held shut out everyone behind a shared address (an office, a mobile
-- network) for as long as three of them had fasts running.
--
-- Each account handed to a Start that came with an address is recorded here
-- for per_address_window; start_fast refuses an address that took per_address
-- accounts within that window. The rows are pruned as new ones come in.

create table private.recovery_pool_takes (
  id bigint generated always as identity primary key,
  address text not null,
  taken_at timestamptz not null default now()
);
create index recovery_pool_takes_address_idx on private.recovery_pool_takes (address, taken_at);
alter table private.recovery_pool_takes enable row level security;
revoke all on table private.recovery_pool_takes from public, anon, authenticated;

-- per_address now counts takes within the window. A row still holding the old
-- default (3 accounts held) gets the new one; a number an operator chose stays.
update private.recovery_pool_limits set per_address = 6 where per_address = 3;
alter table private.recovery_pool_limits
  alter column per_address set default 6,
  add column per_address_window interval not null default interval '1 hour'
    check (per_address_window > interval '0');
