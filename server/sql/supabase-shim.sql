-- What a hosted project already has before its auth service first starts, and
-- the local stand-in must provide itself: the API roles, the auth service's
-- login role and its empty schema (the service's own migrations fill it:
-- tables, auth.uid(), auth.jwt()), and the extensions schema. Safe to run on
-- every start.

do $$
begin
  if not exists (select 1 from pg_roles where rolname = 'anon') then
    create role anon nologin noinherit;
  end if;
  if not exists (select 1 from pg_roles where rolname = 'authenticated') then
    create role authenticated nologin noinherit;
  end if;
  if not exists (select 1 from pg_roles where rolname = 'service_role') then
    create role service_role nologin noinherit bypassrls;
  end if;
  -- The gateway logs in as authenticator and switches to the caller's role.
  if not exists (select 1 from pg_roles where rolname = 'authenticator') then
    create role authenticator login noinherit;
  end if;
  -- The auth service logs in as supabase_auth_admin.
  if not exists (select 1 from pg_roles where rolname = 'supabase_auth_admin') then
    create role supabase_auth_admin login noinherit createrole;
  end if;
  -- The statement timeouts a hosted project starts with; a migration may
  -- lower them, and a later start leaves them so.
  if not exists (select 1 from pg_db_role_setting s join pg_roles r on r.oid = s.setrole
                 where r.rolname = 'anon' and s.setdatabase = 0) then
    alter role anon set statement_timeout = '3s';
    alter role authenticated set statement_timeout = '8s';
    alter role authenticator set statement_timeout = '8s';
  end if;
end
$$;

grant anon, authenticated, service_role to authenticator;

-- A private cluster has nobody else to keep out of public, but a hosted
-- project grants these roles the schema; do the same so the migrations meet
-- the same starting point.
revoke create on schema public from public;
grant usage on schema public to anon, authenticated, service_role;

create schema if not exists auth authorization supabase_auth_admin;
grant all privileges on schema auth to supabase_auth_admin;
grant usage on schema auth to anon, authenticated, service_role;
-- The service's migrations and its record of them land in auth.
alter role supabase_auth_admin set search_path = auth;

-- The schema a hosted project keeps its extensions in, with the
-- cryptography extension the vault uses.
create schema if not exists extensions;
grant usage on schema extensions to anon, authenticated, service_role;
create extension if not exists pgcrypto with schema extensions;
