-- What a hosted project already has and the local stand-in must provide itself:
-- the API roles, the auth schema with auth.uid(), and the tables behind the
-- local auth service. Safe to run on every start.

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
  -- The local auth service logs in as supabase_auth_admin.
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
grant usage on schema auth to anon, authenticated, service_role;

create or replace function auth.uid() returns uuid
language sql stable
as $$
  select coalesce(
    nullif(current_setting('request.jwt.claim.sub', true), ''),
    (nullif(current_setting('request.jwt.claims', true), '')::jsonb ->> 'sub')
  )::uuid
$$;

create or replace function auth.role() returns text
language sql stable
as $$
  select coalesce(
    nullif(current_setting('request.jwt.claim.role', true), ''),
    (nullif(current_setting('request.jwt.claims', true), '')::jsonb ->> 'role')
  )::text
$$;

create or replace function auth.jwt() returns jsonb
language sql stable
as $$
  select coalesce(nullif(current_setting('request.jwt.claims', true), ''), '{}')::jsonb
$$;

-- The auth tables as a hosted project has them, in every column that the
-- migrations, the local auth service or the tests touch: same names, types,
-- nullability and defaults (the hosted auth service's own schema; e-mail is
-- varchar(255), ids come from the service, not from a default). Columns of
-- features the stand-in lacks (MFA, SSO, phone sign-in) are left out.
create table if not exists auth.users (
  instance_id uuid null,
  id uuid not null,
  aud varchar(255) null,
  "role" varchar(255) null,
  email varchar(255) null,
  email_confirmed_at timestamptz null,
  last_sign_in_at timestamptz null,
  raw_app_meta_data jsonb null,
  raw_user_meta_data jsonb null,
  created_at timestamptz null,
  updated_at timestamptz null,
  phone text null default null,
  phone_confirmed_at timestamptz null default null,
  confirmed_at timestamptz generated always as (least(email_confirmed_at, phone_confirmed_at)) stored,
  is_sso_user boolean not null default false,
  deleted_at timestamptz null,
  is_anonymous boolean not null default false,
  constraint users_pkey primary key (id)
);

-- A cluster kept from before this shape: bring its users to it in place (the
-- vaults refer to them).
alter table auth.users
  add column if not exists instance_id uuid null,
  add column if not exists aud varchar(255) null,
  add column if not exists "role" varchar(255) null,
  add column if not exists raw_app_meta_data jsonb null,
  add column if not exists raw_user_meta_data jsonb null,
  add column if not exists phone text null default null,
  add column if not exists phone_confirmed_at timestamptz null default null,
  add column if not exists is_sso_user boolean not null default false,
  add column if not exists deleted_at timestamptz null,
  add column if not exists is_anonymous boolean not null default false;
alter table auth.users
  alter column id drop default,
  alter column email type varchar(255),
  alter column email drop not null,
  alter column created_at drop not null,
  alter column created_at drop default,
  alter column updated_at drop not null,
  alter column updated_at drop default;
alter table auth.users add column if not exists
  confirmed_at timestamptz generated always as (least(email_confirmed_at, phone_confirmed_at)) stored;
alter table auth.users drop constraint if exists users_email_key;
create unique index if not exists users_email_partial_key on auth.users (email)
  where (is_sso_user = false);
do $$
begin
  if not exists (select 1 from pg_constraint where conname = 'users_phone_key'
                 and conrelid = 'auth.users'::regclass) then
    alter table auth.users add constraint users_phone_key unique (phone);
  end if;
end
$$;

-- One live code per address; a new code replaces the old one. The stand-in's
-- own table: the hosted service keeps its codes in tables of its own design.
create table if not exists auth.one_time_codes (
  email text primary key,
  code_hash bytea not null,
  sent_at timestamptz not null,
  expires_at timestamptz not null,
  failed_attempts integer not null default 0
);

create table if not exists auth.sessions (
  id uuid not null,
  user_id uuid not null,
  created_at timestamptz null,
  updated_at timestamptz null,
  not_after timestamptz null,
  refreshed_at timestamp without time zone null,
  user_agent text null,
  ip inet null,
  tag text null,
  constraint sessions_pkey primary key (id),
  constraint sessions_user_id_fkey foreign key (user_id) references auth.users (id) on delete cascade
);
alter table auth.sessions
  add column if not exists updated_at timestamptz null,
  add column if not exists not_after timestamptz null,
  add column if not exists refreshed_at timestamp without time zone null,
  add column if not exists user_agent text null,
  add column if not exists ip inet null,
  add column if not exists tag text null;
alter table auth.sessions
  alter column id drop default,
  alter column created_at drop not null,
  alter column created_at drop default;
create index if not exists sessions_user_id_idx on auth.sessions (user_id);

-- A refresh token is kept only as its keyed hash, in hex, in the column the
-- hosted service keeps its tokens in; a rotated token stays, revoked, so that
-- its reuse can be told apart from a token that never existed. The old
-- shape (before it matched the hosted one) goes: its sessions must sign in
-- again.
do $$
begin
  if exists (select 1 from information_schema.columns where table_schema = 'auth'
             and table_name = 'refresh_tokens' and column_name = 'token_hash') then
    drop table auth.refresh_tokens;
  end if;
end
$$;
create table if not exists auth.refresh_tokens (
  instance_id uuid null,
  id bigserial not null,
  "token" varchar(255) null,
  user_id varchar(255) null,
  revoked bool null,
  created_at timestamptz null,
  updated_at timestamptz null,
  parent varchar(255) null,
  session_id uuid null,
  constraint refresh_tokens_pkey primary key (id),
  constraint refresh_tokens_token_unique unique ("token"),
  constraint refresh_tokens_session_id_fkey foreign key (session_id)
    references auth.sessions (id) on delete cascade
);
create index if not exists refresh_tokens_parent_idx on auth.refresh_tokens (parent);
create index if not exists refresh_tokens_session_id_revoked_idx
  on auth.refresh_tokens (session_id, revoked);
create index if not exists refresh_tokens_updated_at_idx on auth.refresh_tokens (updated_at desc);
-- The stand-in's own: the renewal's clean-up walks the oldest revoked tokens only.
create index if not exists refresh_tokens_revoked_updated_at_idx on auth.refresh_tokens (updated_at)
  where revoked;

alter table auth.users enable row level security;
alter table auth.one_time_codes enable row level security;
alter table auth.sessions enable row level security;
alter table auth.refresh_tokens enable row level security;

alter table auth.users owner to supabase_auth_admin;
alter table auth.one_time_codes owner to supabase_auth_admin;
alter table auth.sessions owner to supabase_auth_admin;
alter table auth.refresh_tokens owner to supabase_auth_admin;
alter function auth.uid() owner to supabase_auth_admin;
alter function auth.role() owner to supabase_auth_admin;
alter function auth.jwt() owner to supabase_auth_admin;

-- The schema a hosted project keeps its extensions in, with the
-- cryptography extension the vault uses.
create schema if not exists extensions;
grant usage on schema extensions to anon, authenticated, service_role;
create extension if not exists pgcrypto with schema extensions;
