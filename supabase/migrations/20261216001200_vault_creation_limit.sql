set local lock_timeout = '2s';

-- create_vault lets a person create per_hour vaults in any hour, given up ones
-- included, and refuses the next with too_many_vaults (429). The count walks
-- the person's newest vaults on an index and stops at the limit. The limit
-- lives in one row that an operator may change.

create table private.vault_creation_limits (
  id boolean primary key default true check (id),
  per_hour integer not null default 30 check (per_hour >= 1)
);
insert into private.vault_creation_limits default values;
alter table private.vault_creation_limits enable row level security;
revoke all on table private.vault_creation_limits from public, anon, authenticated;

create index vaults_owner_created_at_idx on public.vaults (owner_id, created_at);

create or replace function public.create_vault(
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
  v_per_hour integer;
  v_recent bigint;
  v_oldest timestamptz;
  v_wait bigint;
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

  -- One creation at a time per person, so that the count below holds.
  perform pg_advisory_xact_lock(hashtextextended('create_vault:' || v_owner::text, 0));
  select l.per_hour into v_per_hour from private.vault_creation_limits l;
  if not found then
    raise exception 'private.vault_creation_limits has lost its row; insert it again (default values)';
  end if;
  select count(*), min(r.created_at) into v_recent, v_oldest
    from (select v.created_at from public.vaults v
          where v.owner_id = v_owner and v.created_at > now() - interval '1 hour'
          order by v.created_at desc
          limit v_per_hour) as r;
  if v_recent >= v_per_hour then
    -- The oldest of those leaves the hour first.
    v_wait := greatest(1, ceil(extract(epoch from v_oldest + interval '1 hour' - now()) / 60));
    raise sqlstate 'PT429' using message = 'too_many_vaults',
      detail = format('You can save at most %s fasts an hour. Try again in %s.', v_per_hour,
                      case when v_wait = 1 then '1 minute' else v_wait || ' minutes' end);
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

revoke execute on function public.create_vault(text, bigint, boolean, text, text) from public, anon;
grant execute on function public.create_vault(text, bigint, boolean, text, text) to authenticated;
