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

-- As before, but the last pick walks recovery_accounts_fast_ends_at_idx from
-- the fast that ended first, and stops at the first account past the grace.
create or replace function public.start_fast(p_delay_duration_ms bigint)
returns json
language plpgsql
security definer
set search_path = ''
as $$
declare
  v_caller uuid := auth.uid();
  v_from text := private.client_address();
  v_limits private.recovery_pool_limits;
  v_account private.recovery_accounts;
  v_held bigint;
  v_running bigint;
  v_taken bigint;
begin
  if v_caller is null then
    raise exception 'sign in first' using errcode = '42501';
  end if;
  if p_delay_duration_ms is null or p_delay_duration_ms < 300000 then
    raise sqlstate 'PT400' using message = 'fast_too_short',
      detail = 'A fast has to be at least 5 minutes.';
  end if;
  if p_delay_duration_ms > 2592000000 then
    raise sqlstate 'PT400' using message = 'fast_too_long',
      detail = 'A fast can last at most 30 days.';
  end if;

  -- One Start at a time per caller, so two at once cannot take two accounts.
  perform pg_advisory_xact_lock(hashtextextended('start_fast:' || v_caller::text, 0));
  select * into v_limits from private.recovery_pool_limits;
  if not found then
    raise exception 'private.recovery_pool_limits has lost its row; insert it again (default values)';
  end if;

  -- A repeated Start gets the account it already has, for another hour.
  select * into v_account from private.recovery_accounts a
    where a.reserved_by = v_caller and a.vault_id is null and a.reserved_until > now()
    order by a.id
    limit 1
    for update;
  if found then
    update private.recovery_accounts a
      set reserved_until = now() + interval '1 hour'
      where a.id = v_account.id;
    return json_build_object('recovery',
      json_build_object('email', v_account.email, 'password', v_account.password));
  end if;

  select count(*), count(*) filter (where not public.vault_has_ended(v))
    into v_held, v_running
    from private.recovery_accounts a
    join public.vaults v on v.id = a.vault_id
    where a.reserved_by = v_caller and private.fast_holds_account(v, v_limits.unfinished_grace);
  if v_held >= v_limits.per_person then
    if v_running >= v_limits.per_person then
      raise sqlstate 'PT409' using message = 'too_many_running_fasts',
        detail = format('You already have %s fasts running. Finish one before you start another.',
                        v_running);
    end if;
    raise sqlstate 'PT409' using message = 'too_many_running_fasts',
      detail = format('You already have %s fasts that are not finished. Finish one before you '
                      'start another.', v_held);
  end if;

  if v_from is not null then
    -- One Start at a time per address, so that the count below holds.
    perform pg_advisory_xact_lock(hashtextextended('start_fast_from:' || v_from, 0));
    select count(*) into v_taken
      from (select from private.recovery_pool_takes t
            where t.address = v_from and t.taken_at > now() - v_limits.per_address_window
            limit v_limits.per_address) as recent;
    if v_taken >= v_limits.per_address then
      raise sqlstate 'PT409' using message = 'no_recovery_accounts',
        detail = 'No recovery account is free right now. Try again later.';
    end if;
  end if;

  -- A free account; else a reservation that lapsed; else one whose fast
  -- ended more than the grace ago and was never finished.
  select * into v_account from private.recovery_accounts a
    where a.vault_id is null and a.reserved_by is null
    order by a.id
    limit 1
    for update skip locked;
  if not found then
    select * into v_account from private.recovery_accounts a
      where a.vault_id is null and a.reserved_by is not null and a.reserved_until <= now()
      order by a.reserved_until
      limit 1
      for update skip locked;
  end if;
  if not found then
    select a.* into v_account from private.recovery_accounts a
      join public.vaults v on v.id = a.vault_id
      where a.vault_id is not null
        and a.fast_ends_at <= now() - v_limits.unfinished_grace
        and not private.fast_holds_account(v, v_limits.unfinished_grace)
      order by a.fast_ends_at
      limit 1
      for update of a skip locked;
  end if;
  if not found then
    raise sqlstate 'PT409' using message = 'no_recovery_accounts',
      detail = 'No recovery account is free right now. Try again later.';
  end if;

  update private.recovery_accounts a
    set reserved_by = v_caller, reserved_until = now() + interval '1 hour', vault_id = null
    where a.id = v_account.id;

  if v_from is not null then
    insert into private.recovery_pool_takes (address) values (v_from);
  end if;
  -- Takes older than the window count no more: each take removes up to eight
  -- of them from the head of the table (those another Start is not removing),
  -- so the table holds about one window's takes.
  delete from private.recovery_pool_takes t
    where t.id in (select o.id from private.recovery_pool_takes o
                   order by o.id limit 8 for update skip locked)
      and t.taken_at <= now() - v_limits.per_address_window;

  return json_build_object('recovery',
    json_build_object('email', v_account.email, 'password', v_account.password));
end
$$;

revoke execute on function public.start_fast(bigint) from public, anon;
grant execute on function public.start_fast(bigint) to authenticated;
revoke execute on function private.recovery_account_fast_end() from public, anon, authenticated;
revoke execute on function private.recovery_follow_fast_end() from public, anon, authenticated;
