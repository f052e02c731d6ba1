-- The moment each pin's mail falls due, kept on the pin, so that the mailer's
-- claim reads only the pins that are due. Before, it tested every pin not
-- mailed yet, and those include every pin of a vault that was never locked
-- (they stay unmailed for ever) and of every fast still running: a claim
-- cost grew with the table even when nothing was due.
--
-- due_at is the fast's end (locked_at + delay_duration_ms), set when the vault
-- is locked and moved with the lock moment or the length when the database's
-- own roles change them. It is null while the vault is not locked. Pins mailed
-- before this migration keep null: nothing is due for them.
set local lock_timeout = '5s';

alter table public.vault_pins add column due_at timestamptz;

update public.vault_pins p
  set due_at = v.locked_at + v.delay_duration_ms * interval '1 millisecond'
  from public.vaults v
  where v.id = p.vault_id and p.mailed_at is null and v.locked_at is not null;

-- Only pins waiting for their mail; a claim walks it from the oldest due.
create index vault_pins_due_idx on public.vault_pins (due_at)
  where mailed_at is null and due_at is not null;
drop index public.vault_pins_unmailed_idx;

-- A vault's end moved (its lock, or a correction by the database's own
-- roles): its pin's mail moves with it.
create function private.vault_pin_follow_end() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
begin
  update public.vault_pins p
    set due_at = new.locked_at + new.delay_duration_ms * interval '1 millisecond'
    where p.vault_id = new.id and p.mailed_at is null;
  return null;
end
$$;

create trigger vaults_pin_follow_end
  after update of lock_status, locked_at, delay_duration_ms on public.vaults
  for each row
  when (old.locked_at is distinct from new.locked_at
        or old.delay_duration_ms is distinct from new.delay_duration_ms)
  execute function private.vault_pin_follow_end();

-- A pin written for a vault that is already locked (by the database's own
-- roles; create_vault writes it before the lock) takes the vault's end.
create function private.vault_pin_due_on_insert() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
begin
  select v.locked_at + v.delay_duration_ms * interval '1 millisecond' into new.due_at
    from public.vaults v where v.id = new.vault_id;
  return new;
end
$$;

create trigger vault_pins_due_on_insert
  before insert on public.vault_pins
  for each row
  when (new.due_at is null and new.mailed_at is null)
  execute function private.vault_pin_due_on_insert();

-- The claim: due pins, oldest first, through vault_pins_due_idx. The vault
-- is still checked, so a pin goes out only once its fast has ended.
create or replace function private.claim_due_pin_mails(p_limit integer)
returns table (vault_id uuid, email text, vault_name text, pin text)
language plpgsql
security definer
set search_path = ''
as $$
begin
  return query
  with due as (
    select p.vault_id
    from public.vault_pins p
    join public.vaults v on v.id = p.vault_id
    where p.mailed_at is null
      and p.due_at <= now()
      and public.vault_has_ended(v)
    order by p.due_at
    limit p_limit
    for update of p skip locked
  )
  update public.vault_pins p
    set mailed_at = now()
    from due, public.vaults v, auth.users u
    where p.vault_id = due.vault_id and v.id = p.vault_id and u.id = v.owner_id
    returning p.vault_id, u.email::text, v.name, p.pin;
end
$$;

revoke execute on function private.vault_pin_follow_end() from public, anon, authenticated;
revoke execute on function private.vault_pin_due_on_insert() from public, anon, authenticated;
revoke execute on function private.claim_due_pin_mails(integer) from public, anon, authenticated;
grant execute on function private.claim_due_pin_mails(integer) to service_role;
