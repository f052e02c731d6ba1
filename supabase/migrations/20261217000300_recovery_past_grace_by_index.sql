-- start_fast's last pick, an account whose fast ended more than the grace ago
-- and was never finished, found through an index instead of testing every
-- account bound to a fast (and its vault) on each Start that found no free
-- account: its cost grew with the pool.
--
-- An account bound to a fast keeps that fast's end (fast_ends_at): set when
-- it is bound, cleared when it is not, and moved with the vault's lock moment
-- or length when the database's own roles change them.
set local lock_timeout = '5s';

alter table private.recovery_accounts add column fast_ends_at timestamptz;

update private.recovery_accounts a
  set fast_ends_at = v.locked_at + v.delay_duration_ms * interval '1 millisecond'
  from public.vaults v
  where v.id = a.vault_id;

create index recovery_accounts_fast_ends_at_idx on private.recovery_accounts (fast_ends_at)
  where vault_id is not null;

create function private.recovery_account_fast_end() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
begin
  if new.vault_id is null then
    new.fast_ends_at := null;
  elsif tg_op = 'INSERT' or new.vault_id is distinct from old.vault_id then
    select v.locked_at + v.delay_duration_ms * interval '1 millisecond' into new.fast_ends_at
      from public.vaults v where v.id = new.vault_id;
  end if;
  return new;
end
$$;

create trigger recovery_accounts_fast_end
  before insert or update of vault_id on private.recovery_accounts
  for each row execute function private.recovery_account_fast_end();

create function private.recovery_follow_fast_end() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
begin
  update private.recovery_accounts a
    set fast_ends_at = new.locked_at + new.delay_duration_ms * interval '1 millisecond'
    where a.vault_id = new.id;
  return null;
end
$$;

create trigger vaults_recovery_follow_fast_end
  after update of locked_at, delay_duration_ms on public.vaults
  for each row
  when (old.locked_at is distinct from new.locked_at
        or old.delay_duration_ms is distinct from new.delay_duration_ms)
  execute function private.recovery_follow_fast_end();

revoke execute on function private.recovery_account_fast_end() from public, anon, authenticated;
revoke execute on function private.recovery_follow_fast_end() from public, anon, authenticated;
