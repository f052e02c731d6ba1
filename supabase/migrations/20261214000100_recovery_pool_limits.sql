-- Limits that keep one person from taking the recovery-account pool.
--
-- start_fast refuses a caller who already holds two accounts bound to fasts
-- that still run (enough for an iPhone and an iPad at once) with
-- too_many_running_fasts. A reservation binds to one vault only. A lock is
-- never refused for it, since its passcode may already be on the phone: a
-- vault locked without a live, unbound reservation still locks, and the case
-- is recorded in private.unbound_locks and the database log.

create table private.unbound_locks (
  id bigint generated always as identity primary key,
  vault_id uuid not null references public.vaults (id) on delete cascade,
  owner_id uuid not null,
  locked_at timestamptz not null default now()
);
alter table private.unbound_locks enable row level security;
revoke all on table private.unbound_locks from public, anon, authenticated;

create or replace function public.start_fast(p_delay_duration_ms bigint)
returns json
language plpgsql
security definer
set search_path = ''
as $$
declare
  v_caller uuid := auth.uid();
  v_account private.recovery_accounts;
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

  select count(*) into v_running
    from private.recovery_accounts a
    join public.vaults v on v.id = a.vault_id
    where a.reserved_by = v_caller and v.lock_status = 'retrieval_pending'
      and not public.vault_has_ended(v);
  if v_running >= 2 then
    raise sqlstate 'PT409' using message = 'too_many_running_fasts',
      detail = 'You already have 2 fasts running. Finish one before you start another.';
  end if;

  select * into v_account from private.recovery_accounts a
    where a.reserved_by = v_caller and a.vault_id is null and a.reserved_until > now()
    order by a.id
    limit 1
    for update;

  if not found then
    select * into v_account from private.recovery_accounts a
      where a.vault_id is null and a.reserved_by is null
      order by a.id
      limit 1
      for update skip locked;
  end if;
  if not found then
    select * into v_account from private.recovery_accounts a
      where a.vault_id is null and a.reserved_by is not null and a.reserved_until <= now()
      order by a.reserved_until
      limit 1
      for update skip locked;
  end if;
  if not found then
    raise sqlstate 'PT409' using message = 'no_recovery_accounts',
      detail = 'No recovery account is free right now. Try again later.';
  end if;

  update private.recovery_accounts a
    set reserved_by = v_caller, reserved_until = now() + interval '1 hour'
    where a.id = v_account.id;

  return json_build_object('recovery',
    json_build_object('email', v_account.email, 'password', v_account.password));
end
$$;

-- Locking a vault binds the owner's live, unbound reservation to it (two
-- locks at once cannot both take it: the update checks again under the row
-- lock); finishing the fast returns the account to the pool.
create or replace function private.recovery_follow_vault() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
declare
  v_account bigint;
begin
  if old.lock_status = 'setup_incomplete' and new.lock_status = 'retrieval_pending' then
    select b.id into v_account from private.recovery_accounts b
      where b.reserved_by = new.owner_id and b.vault_id is null and b.reserved_until > now()
      order by b.id
      limit 1
      for update;
    if v_account is not null then
      update private.recovery_accounts a
        set vault_id = new.id, reserved_until = null
        where a.id = v_account and a.vault_id is null;
      if not found then
        v_account := null;
      end if;
    end if;
    if v_account is null then
      insert into private.unbound_locks (vault_id, owner_id) values (new.id, new.owner_id);
      raise log 'vault % was locked without a recovery account of its own', new.id;
    end if;
  elsif old.lock_status = 'retrieval_pending' and new.lock_status = 'unlocked' then
    update private.recovery_accounts a
      set vault_id = null, reserved_by = null, reserved_until = null
      where a.vault_id = new.id;
  end if;
  return null;
end
$$;

revoke execute on function public.start_fast(bigint) from public, anon;
revoke execute on function private.recovery_follow_vault() from public, anon, authenticated;
grant execute on function public.start_fast(bigint) to authenticated;
