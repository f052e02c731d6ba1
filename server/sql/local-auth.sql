-- The local auth service's own operations. Each runs as one statement from
-- vantoria-server's auth connection (role supabase_auth_admin); codes and
-- refresh tokens arrive here only as keyed hashes (kept in hex). Safe to run on every start.

set role supabase_auth_admin;

create or replace function auth.user_json(u auth.users) returns json
language sql stable
as $$
  select json_build_object(
    'id', u.id,
    'aud', 'authenticated',
    'role', 'authenticated',
    'email', u.email,
    'email_confirmed_at', u.email_confirmed_at,
    'phone', '',
    'confirmed_at', u.email_confirmed_at,
    'last_sign_in_at', u.last_sign_in_at,
    'app_metadata', json_build_object('provider', 'email', 'providers', json_build_array('email')),
    'user_metadata', '{}'::json,
    'identities', '[]'::json,
    'created_at', u.created_at,
    'updated_at', u.updated_at,
    'is_anonymous', false)
$$;

-- Users are looked up by e-mail with is_sso_user = false, the predicate of the
-- only e-mail index (users_email_partial_key, as the hosted schema has it).

-- Stores a new code for the address unless one was sent in the last minute.
-- outcome: 'sent', 'rate_limited' (retry_after seconds) or 'signups_disabled'.
create or replace function auth.send_code(p_email text, p_code_hash bytea, p_create_user boolean)
returns table (outcome text, retry_after integer)
language plpgsql
as $$
declare
  v_sent_at timestamptz;
begin
  if p_create_user then
    insert into auth.users (id, aud, "role", email, raw_app_meta_data, raw_user_meta_data,
                            created_at, updated_at)
    values (gen_random_uuid(), 'authenticated', 'authenticated', p_email,
            '{"provider": "email", "providers": ["email"]}', '{}', now(), now())
    on conflict (email) where (is_sso_user = false) do nothing;
  elsif not exists (select 1 from auth.users u where u.email = p_email and u.is_sso_user = false) then
    return query select 'signups_disabled'::text, 0;
    return;
  end if;

  insert into auth.one_time_codes as c (email, code_hash, sent_at, expires_at)
  values (p_email, p_code_hash, now(), now() + interval '1 hour')
  on conflict (email) do update
    set code_hash = excluded.code_hash,
        sent_at = excluded.sent_at,
        expires_at = excluded.expires_at,
        failed_attempts = 0
    where c.sent_at <= now() - interval '60 seconds'
  returning c.sent_at into v_sent_at;
  if v_sent_at is not null then
    return query select 'sent'::text, 0;
    return;
  end if;

  select c.sent_at into v_sent_at from auth.one_time_codes c where c.email = p_email;
  return query select 'rate_limited'::text,
    greatest(1, ceil(60 - extract(epoch from now() - v_sent_at)))::integer;
end
$$;

-- Checks a code. A wrong code counts an attempt; five wrong attempts or the
-- expiry kill the code; the right one is used up and opens a session with its
-- first refresh token. Returns no row when the code does not sign in.
create or replace function auth.verify_code(p_email text, p_code_hash bytea, p_refresh_hash bytea)
returns table (session_id uuid, user_id uuid, email text, user_json json)
language plpgsql
as $$
declare
  v_code auth.one_time_codes;
  v_user auth.users;
  v_session uuid;
begin
  select * into v_code from auth.one_time_codes c where c.email = p_email for update;
  if not found or v_code.expires_at <= now() or v_code.failed_attempts >= 5 then
    return;
  end if;
  if v_code.code_hash <> p_code_hash then
    update auth.one_time_codes c set failed_attempts = c.failed_attempts + 1
      where c.email = p_email;
    return;
  end if;
  delete from auth.one_time_codes c where c.email = p_email;

  update auth.users u
    set email_confirmed_at = coalesce(u.email_confirmed_at, now()),
        last_sign_in_at = now(),
        updated_at = now()
    where u.email = p_email and u.is_sso_user = false
    returning * into v_user;
  if not found then
    return;
  end if;
  insert into auth.sessions (id, user_id, created_at, updated_at)
    values (gen_random_uuid(), v_user.id, now(), now())
    returning id into v_session;
  insert into auth.refresh_tokens (token, user_id, revoked, session_id, created_at, updated_at)
    values (encode(p_refresh_hash, 'hex'), v_user.id::text, false, v_session, now(), now());
  return query select v_session, v_user.id, v_user.email::text, auth.user_json(v_user);
end
$$;

-- Rotates a refresh token. outcome: 'ok', 'not_found', or 'already_used'.
-- A revoked token is taken again when it is the parent of the session's
-- active token (the client lost the reply), at any time, or was revoked less
-- than 10 seconds ago: the active token is then replaced in turn (tokens are
-- kept only as hashes, so the active one cannot be handed out again). Any
-- other revoked token is a replay: the session ends, and its tokens with it.
-- Revoked tokens are kept for a day after their rotation, as the hosted
-- service's cleanup keeps them; each rotation removes a few older ones.
create or replace function auth.refresh_session(p_token_hash bytea, p_new_hash bytea)
returns table (outcome text, session_id uuid, user_id uuid, email text, user_json json)
language plpgsql
as $$
declare
  v_token auth.refresh_tokens;
  v_active auth.refresh_tokens;
  v_user auth.users;
begin
  select * into v_token from auth.refresh_tokens t
    where t.token = encode(p_token_hash, 'hex') for update;
  if not found then
    return query select 'not_found'::text, null::uuid, null::uuid, null::text, null::json;
    return;
  end if;
  if v_token.revoked then
    select * into v_active from auth.refresh_tokens t
      where t.session_id = v_token.session_id and not t.revoked
      order by t.id desc
      limit 1
      for update;
    if v_active.id is null
       or not (coalesce(v_active.parent = v_token.token, false)
               or coalesce(v_token.updated_at > now() - interval '10 seconds', false)) then
      delete from auth.sessions s where s.id = v_token.session_id;
      return query select 'already_used'::text, null::uuid, null::uuid, null::text, null::json;
      return;
    end if;
    v_token := v_active;
  end if;

  update auth.refresh_tokens t set revoked = true, updated_at = now()
    where t.id = v_token.id;
  insert into auth.refresh_tokens (token, user_id, revoked, session_id, parent, created_at, updated_at)
    values (encode(p_new_hash, 'hex'), v_token.user_id, false, v_token.session_id, v_token.token,
            now(), now());
  -- A few of the oldest revoked tokens past the day, oldest first through their own
  -- index: a renewal revokes one, so the table stays bounded, and no renewal walks more
  -- than a handful of rows however many tokens there are.
  delete from auth.refresh_tokens t
    where t.id in (select o.id from auth.refresh_tokens o
                   where o.revoked and o.updated_at < now() - interval '24 hours'
                   order by o.updated_at
                   limit 5
                   for update skip locked);
  select u.* into v_user from auth.users u
    join auth.sessions s on s.user_id = u.id
    where s.id = v_token.session_id;
  return query select 'ok'::text, v_token.session_id, v_user.id, v_user.email::text,
    auth.user_json(v_user);
end
$$;

-- The user behind an access token, while its session lasts. outcome: 'ok',
-- 'user_not_found' or 'session_not_found'.
create or replace function auth.session_user(p_user_id uuid, p_session_id uuid)
returns table (outcome text, user_json json)
language sql stable
as $$
  select case
           when u.id is null then 'user_not_found'
           when not exists (select 1 from auth.sessions s
                            where s.id = p_session_id and s.user_id = p_user_id)
             then 'session_not_found'
           else 'ok'
         end,
         case when u.id is null then null else auth.user_json(u) end
  from (select 1) as one
  left join auth.users u on u.id = p_user_id
$$;

-- Ends sessions: 'local' this one, 'others' all but this one, 'global' all.
create or replace function auth.sign_out(p_session_id uuid, p_user_id uuid, p_scope text)
returns void
language sql
as $$
  delete from auth.sessions s
  where s.user_id = p_user_id
    and case p_scope
          when 'local' then s.id = p_session_id
          when 'others' then s.id <> p_session_id
          else true
        end
$$;

revoke execute on function auth.user_json(auth.users) from public;
revoke execute on function auth.send_code(text, bytea, boolean) from public;
revoke execute on function auth.verify_code(text, bytea, bytea) from public;
revoke execute on function auth.refresh_session(bytea, bytea) from public;
revoke execute on function auth.sign_out(uuid, uuid, text) from public;
revoke execute on function auth.session_user(uuid, uuid) from public;

reset role;
