-- auth.users.email is varchar(255) on a hosted project: a function declared
-- to return text must say so, or every call fails with "structure of query
-- does not match function result type" and no passcode is ever mailed.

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
      and public.vault_has_ended(v)
    order by v.locked_at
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

revoke execute on function private.claim_due_pin_mails(integer) from public, anon, authenticated;
grant execute on function private.claim_due_pin_mails(integer) to service_role;
