-- A fair share of the recovery pool for each person and each client address.
--
-- An account counts against a person (and against the address their Start
-- came from) while it is reserved for them, and while it is bound to one of
-- their fasts that runs or ended less than the grace ago without being
-- finished. Past that grace the account goes back to the pool even though the
-- fast was never finished: the person has had the passcode for that long.
--
-- start_fast refuses a person who already holds per_person accounts with
-- too_many_running_fasts, and a caller whose address already holds
-- per_address accounts with no_recovery_accounts (to them none is free). The
-- address is the first entry of the x-forwarded-for request header that the
-- platform's proxy hands to SQL in request.headers; a call without request
-- headers (SQL of the database's own roles) has no address and no address
-- share. The limits live in one row that an operator may change.

create table private.recovery_pool_limits (
  id boolean primary key default true check (id),
  per_person integer not null default 2 check (per_person >= 1),
  per_address integer not null default 3 check (per_address >= 1),
  unfinished_grace interval not null default interval '3 days'
    check (unfinished_grace >= interval '0')
);
insert into private.recovery_pool_limits default values;
alter table private.recovery_pool_limits enable row level security;
revoke all on table private.recovery_pool_limits from public, anon, authenticated;

-- Where the Start that reserved the account came from.
alter table private.recovery_accounts add column reserved_from text;
create index recovery_accounts_reserved_from_idx on private.recovery_accounts (reserved_from)
  where reserved_from is not null;

-- The caller's address as the platform's proxy forwarded it, or null.
create function private.client_address() returns text
language sql stable
set search_path = ''
as $$
  select nullif(btrim(split_part(
    coalesce(nullif(current_setting('request.headers', true), ''), '{}')::json
      ->> 'x-forwarded-for', ',', 1)), '')
$$;

-- True while the fast v keeps its recovery account: it is locked and not
-- finished, and it runs or ended less than p_grace ago.
create function private.fast_holds_account(v public.vaults, p_grace interval) returns boolean
language sql stable
set search_path = ''
as $$
  select v.lock_status = 'retrieval_pending'
     and v.locked_at + v.delay_duration_ms * interval '1 millisecond' + p_grace > now()
$$;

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
  v_held integer;
  v_running integer;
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
    select count(*) into v_held
      from private.recovery_accounts a
      left join public.vaults v on v.id = a.vault_id
      where a.reserved_from = v_from
        and case when a.vault_id is null
                 then a.reserved_by is not null and a.reserved_until > now()
                 else private.fast_holds_account(v, v_limits.unfinished_grace) end;
    if v_held >= v_limits.per_address then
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
      where not private.fast_holds_account(v, v_limits.unfinished_grace)
      order by v.locked_at + v.delay_duration_ms * interval '1 millisecond'
      limit 1
      for update of a skip locked;
  end if;
  if not found then
    raise sqlstate 'PT409' using message = 'no_recovery_accounts',
      detail = 'No recovery account is free right now. Try again later.';
  end if;

  update private.recovery_accounts a
    set reserved_by = v_caller, reserved_until = now() + interval '1 hour',
        vault_id = null, reserved_from = v_from
    where a.id = v_account.id;

  return json_build_object('recovery',
    json_build_object('email', v_account.email, 'password', v_account.password));
end
$$;

revoke execute on function private.client_address() from public, anon, authenticated;
revoke execute on function private.fast_holds_account(public.vaults, interval)
  from public, anon, authenticated;
revoke execute on function public.start_fast(bigint) from public, anon;
grant execute on function public.start_fast(bigint) to authenticated;
