-- The pin mailer claims pins in batches and marks each one mailed only once
-- the relay accepted it. A pin the relay refused goes to the back of the
-- queue: it is due again at once (a later round retries it), and after each
-- further refusal a while later, so that an address the relay keeps refusing
-- never holds up the pins behind it.
--
-- due_at now says when the pin's mail is due next: the fast's end, then the
-- retry moments. The claim walks vault_pins_due_idx as before.
set local lock_timeout = '5s';

alter table public.vault_pins add column mail_refusals integer not null default 0;

-- Locks up to p_limit due pins, oldest due first, and returns them without
-- marking them: the caller records the outcome in the same transaction.
-- Pins locked by another round are skipped.
create function private.claim_pin_mails(p_limit integer)
returns table (vault_id uuid, email text, vault_name text, pin text)
language plpgsql
security definer
set search_path = ''
as $$
begin
  return query
  select p.vault_id, u.email::text, v.name, p.pin
  from public.vault_pins p
  join public.vaults v on v.id = p.vault_id
  join auth.users u on u.id = v.owner_id
  where p.mailed_at is null
    and p.due_at <= now()
    and public.vault_has_ended(v)
  order by p.due_at
  limit p_limit
  for update of p skip locked;
end
$$;

-- The outcome of a batch: p_sent were accepted by the relay; p_refused were
-- refused. A refused pin is due again now (behind every pin already due),
-- then 1, 2, 4 … minutes after each further refusal, at most 6 hours.
create function private.record_pin_mails(p_sent uuid[], p_refused uuid[])
returns void
language plpgsql
security definer
set search_path = ''
as $$
begin
  update public.vault_pins p
    set mailed_at = now()
    where p.vault_id = any (p_sent) and p.mailed_at is null;
  update public.vault_pins p
    set mail_refusals = p.mail_refusals + 1,
        due_at = now() + case when p.mail_refusals = 0 then interval '0'
                              else least(interval '6 hours',
                                         interval '1 minute' * power(2, least(p.mail_refusals - 1, 16)))
                         end
    where p.vault_id = any (p_refused) and p.mailed_at is null;
end
$$;

revoke execute on function private.claim_pin_mails(integer) from public, anon, authenticated;
revoke execute on function private.record_pin_mails(uuid[], uuid[]) from public, anon, authenticated;
grant execute on function private.claim_pin_mails(integer) to service_role;
grant execute on function private.record_pin_mails(uuid[], uuid[]) to service_role;
