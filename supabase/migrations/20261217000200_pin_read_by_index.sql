-- The pins policy in a form an index serves. As an EXISTS over vaults it was
-- planned as a filter on every pin of the table: a signed-in GET of
-- /rest/v1/vault_pins without a filter read all of them. Each pin now carries
-- its vault's owner (a vault's owner never changes), indexed, so that the
-- policy finds the caller's own pins through that index, and a read by
-- vault_id goes through the primary key and one look-up of its vault. Same
-- rule: a pin is visible to its owner only once the fast has ended.
set local lock_timeout = '5s';

alter table public.vault_pins add column owner_id uuid;

update public.vault_pins p
  set owner_id = v.owner_id
  from public.vaults v
  where v.id = p.vault_id;

alter table public.vault_pins alter column owner_id set not null;
create index vault_pins_owner_idx on public.vault_pins (owner_id);

-- A new pin takes its vault's owner, and its end when the vault is already
-- locked (create_vault writes the pin before the lock).
create or replace function private.vault_pin_due_on_insert() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
begin
  select v.owner_id,
         coalesce(new.due_at,
                  case when new.mailed_at is null
                       then v.locked_at + v.delay_duration_ms * interval '1 millisecond' end)
    into new.owner_id, new.due_at
    from public.vaults v where v.id = new.vault_id;
  return new;
end
$$;

drop trigger vault_pins_due_on_insert on public.vault_pins;
create trigger vault_pins_from_vault
  before insert on public.vault_pins
  for each row execute function private.vault_pin_due_on_insert();

-- True when the caller owns the vault and its fast has ended. A function of
-- its own, called for each candidate pin, so that the planner cannot turn the
-- test into a hash of all the caller's vaults (which a read of one pin would
-- then pay for).
create function public.vault_pin_readable(p_vault_id uuid) returns boolean
language sql stable
set search_path = ''
as $$
  select exists (
    select 1 from public.vaults v
    where v.id = p_vault_id
      and v.owner_id = (select auth.uid())
      and public.vault_has_ended(v))
$$;

alter policy vault_pins_select_own_after_end on public.vault_pins
  using (owner_id = (select auth.uid()) and public.vault_pin_readable(vault_id));

revoke execute on function public.vault_pin_readable(uuid) from public, anon;
grant execute on function public.vault_pin_readable(uuid) to authenticated;
revoke execute on function private.vault_pin_due_on_insert() from public, anon, authenticated;
