-- Vaults: one row per fast, its passcode kept apart in vault_pins.
--
-- The time lock lives here, not in any gateway: a pin row is visible to its
-- owner only once locked_at + delay_duration_ms has passed, locked_at is set
-- by the database on the lock transition and never by a client, and neither
-- the length nor the pin can change after creation.

create table public.vaults (
  id uuid primary key default gen_random_uuid(),
  owner_id uuid not null references auth.users (id) on delete cascade,
  name text,
  device text check (device in ('iphone', 'ipad')),
  note text,
  locked_at timestamptz,
  delay_duration_ms bigint not null
    check (delay_duration_ms between 300000 and 2592000000),
  lock_status text not null default 'setup_incomplete'
    check (lock_status in ('setup_incomplete', 'retrieval_pending', 'unlocked')),
  deleted_at timestamptz,
  flow_position text not null,
  skips_assistive_access_setup boolean not null default true,
  created_at timestamptz not null default now(),
  check ((locked_at is null) = (lock_status = 'setup_incomplete'))
);

create index vaults_owner_locked_at_idx on public.vaults (owner_id, locked_at desc);

create table public.vault_pins (
  vault_id uuid primary key references public.vaults (id) on delete cascade,
  pin text not null check (pin ~ '^[0-9]{4}$'),
  -- When the server mailed the pin to the owner after the fast ended.
  mailed_at timestamptz
);

alter table public.vaults enable row level security;
alter table public.vault_pins enable row level security;

-- Whatever the API roles were granted on new tables in public (older hosted
-- projects granted them everything, newer ones nothing), take it all back and
-- hand out only what the app's requests need.
revoke all on table public.vaults from public, anon, authenticated;
revoke all on table public.vault_pins from public, anon, authenticated;

grant select on table public.vaults to authenticated;
grant update (lock_status, flow_position, device, note, deleted_at)
  on table public.vaults to authenticated;
grant select (vault_id, pin) on table public.vault_pins to authenticated;

create policy vaults_select_own on public.vaults
  for select to authenticated
  using (owner_id = (select auth.uid()));

create policy vaults_update_own on public.vaults
  for update to authenticated
  using (owner_id = (select auth.uid()))
  with check (owner_id = (select auth.uid()));

-- True once the vault's fast has run its full length.
create function public.vault_has_ended(v public.vaults) returns boolean
language sql stable
set search_path = ''
as $$
  select v.locked_at is not null
     and v.lock_status in ('retrieval_pending', 'unlocked')
     and v.locked_at + v.delay_duration_ms * interval '1 millisecond' <= now()
$$;

create policy vault_pins_select_own_after_end on public.vault_pins
  for select to authenticated
  using (exists (
    select 1 from public.vaults v
    where v.id = vault_pins.vault_id
      and v.owner_id = (select auth.uid())
      and public.vault_has_ended(v)));

-- Guards every client update of a vault. The database's own roles may
-- still correct rows (for maintenance and tests); the API roles may not.
create function public.vaults_guard_update() returns trigger
language plpgsql
set search_path = ''
as $$
declare
  v_client boolean := current_user in ('anon', 'authenticated');
begin
  if v_client then
    if new.id is distinct from old.id
       or new.owner_id is distinct from old.owner_id
       or new.created_at is distinct from old.created_at
       or new.name is distinct from old.name
       or new.skips_assistive_access_setup is distinct from old.skips_assistive_access_setup
       or new.delay_duration_ms is distinct from old.delay_duration_ms
       or new.locked_at is distinct from old.locked_at then
      raise exception 'this column of a vault cannot be changed' using errcode = '42501';
    end if;

    if new.lock_status is distinct from old.lock_status then
      if old.lock_status = 'setup_incomplete' and new.lock_status = 'retrieval_pending' then
        if old.deleted_at is not null then
          raise exception 'a deleted vault cannot be locked' using errcode = '23514';
        end if;
      elsif old.lock_status = 'retrieval_pending' and new.lock_status = 'unlocked' then
        if not public.vault_has_ended(old) then
          raise exception 'the fast has not ended yet' using errcode = '23514';
        end if;
      else
        raise exception 'lock_status cannot change from % to %', old.lock_status, new.lock_status
          using errcode = '23514';
      end if;
    end if;

    if new.deleted_at is distinct from old.deleted_at then
      if old.deleted_at is not null or new.deleted_at is null
         or old.lock_status <> 'setup_incomplete' or new.lock_status <> 'setup_incomplete' then
        raise exception 'only a vault that was never locked can be given up' using errcode = '23514';
      end if;
    end if;
  end if;

  -- Locking stamps the time; nothing a client sends can choose it.
  if old.lock_status = 'setup_incomplete' and new.lock_status = 'retrieval_pending' then
    new.locked_at := now();
  end if;
  return new;
end
$$;

create trigger vaults_guard_update
  before update on public.vaults
  for each row execute function public.vaults_guard_update();

-- Pins never change; only create_vault writes them.
create function public.vault_pins_refuse_change() returns trigger
language plpgsql
set search_path = ''
as $$
begin
  if current_user in ('anon', 'authenticated') then
    raise exception 'a pin cannot be changed' using errcode = '42501';
  end if;
  if tg_op = 'UPDATE' and new.pin is distinct from old.pin then
    raise exception 'a pin cannot be changed' using errcode = '42501';
  end if;
  return case when tg_op = 'DELETE' then old else new end;
end
$$;

create trigger vault_pins_refuse_change
  before update or delete on public.vault_pins
  for each row execute function public.vault_pins_refuse_change();

-- Creates the caller's vault with its pin and returns the new row.
create function public.create_vault(
  p_name text,
  p_delay_duration_ms bigint,
  p_skips_assistive_access_setup boolean,
  p_flow_position text,
  p_pin text)
returns json
language plpgsql
security definer
set search_path = ''
as $$
declare
  v_owner uuid := auth.uid();
  v_vault public.vaults;
begin
  if v_owner is null then
    raise exception 'sign in first' using errcode = '42501';
  end if;
  if p_delay_duration_ms is null or p_delay_duration_ms not between 300000 and 2592000000 then
    raise exception 'delay_duration_ms must lie between 5 minutes and 30 days'
      using errcode = '22023';
  end if;
  -- Checked here so that a bad pin never shows up in an error's row detail.
  if p_pin is null or p_pin !~ '^[0-9]{4}$' then
    raise exception 'the pin must be exactly four digits' using errcode = '22023';
  end if;
  if p_flow_position is null then
    raise exception 'flow_position is required' using errcode = '22023';
  end if;

  insert into public.vaults (owner_id, name, delay_duration_ms,
                             skips_assistive_access_setup, flow_position)
  values (v_owner, p_name, p_delay_duration_ms,
          coalesce(p_skips_assistive_access_setup, true), p_flow_position)
  returning * into v_vault;
  insert into public.vault_pins (vault_id, pin) values (v_vault.id, p_pin);
  return to_json(v_vault);
end
$$;

revoke execute on function public.vault_has_ended(public.vaults) from public, anon;
revoke execute on function public.vaults_guard_update() from public, anon, authenticated;
revoke execute on function public.vault_pins_refuse_change() from public, anon, authenticated;
revoke execute on function public.create_vault(text, bigint, boolean, text, text) from public, anon;
grant execute on function public.vault_has_ended(public.vaults) to authenticated;
grant execute on function public.create_vault(text, bigint, boolean, text, text) to authenticated;
