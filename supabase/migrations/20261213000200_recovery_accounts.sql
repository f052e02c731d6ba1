-- The pool of spare recovery accounts that start_fast hands out.
--
-- An account is free, reserved by a caller for an hour after their Start
-- (repeated Starts get the same one), or bound to the vault that caller locks
-- next. A bound account goes back to the pool when that fast is finished; a
-- reservation that was never used for a lock lapses. The schema is not
-- exposed through the API and its passwords come out only through start_fast.

create schema if not exists private;
revoke all on schema private from public, anon, authenticated;

create table private.recovery_accounts (
  id bigint generated always as identity primary key,
  email text not null unique,
  password text not null,
  reserved_by uuid references auth.users (id) on delete set null,
  reserved_until timestamptz,
  vault_id uuid unique references public.vaults (id) on delete set null,
  created_at timestamptz not null default now()
);

create index recovery_accounts_reserved_by_idx on private.recovery_accounts (reserved_by);
-- Free accounts, and reservations that may have lapsed, found without
-- walking past the accounts in use.
create index recovery_accounts_free_idx on private.recovery_accounts (id)
  where vault_id is null and reserved_by is null;
create index recovery_accounts_reserved_until_idx on private.recovery_accounts (reserved_until)
  where vault_id is null and reserved_by is not null;

alter table private.recovery_accounts enable row level security;
revoke all on table private.recovery_accounts from public, anon, authenticated;

-- Reserves a recovery account for the caller and returns it as
-- {"recovery": {"email", "password"}}. Refusals carry their code as the
-- message, the sentence for a person as the detail, and the HTTP status in
-- the SQLSTATE (PTxxx).
create function public.start_fast(p_delay_duration_ms bigint)
returns json
language plpgsql
security definer
set search_path = ''
as $$
declare
  v_caller uuid := auth.uid();
  v_account private.recovery_accounts;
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

-- Locking a vault binds the owner's live reservation to it; finishing the
-- fast returns the account to the pool.
create function private.recovery_follow_vault() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
begin
  if old.lock_status = 'setup_incomplete' and new.lock_status = 'retrieval_pending' then
    update private.recovery_accounts a
      set vault_id = new.id, reserved_until = null
      where a.id = (select b.id from private.recovery_accounts b
                    where b.reserved_by = new.owner_id and b.vault_id is null
                      and b.reserved_until > now()
                    order by b.id limit 1);
  elsif old.lock_status = 'retrieval_pending' and new.lock_status = 'unlocked' then
    update private.recovery_accounts a
      set vault_id = null, reserved_by = null, reserved_until = null
      where a.vault_id = new.id;
  end if;
  return null;
end
$$;

create trigger vaults_recovery_follow
  after update of lock_status on public.vaults
  for each row execute function private.recovery_follow_vault();

revoke execute on function public.start_fast(bigint) from public, anon;
revoke execute on function private.recovery_follow_vault() from public, anon, authenticated;
grant execute on function public.start_fast(bigint) to authenticated;
