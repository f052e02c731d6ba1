-- vault.secrets holds each secret encrypted (base64 text, as the hosted
-- vault stores it) with a key that is not in the database: the file
-- vault.key in the data directory, written by scripts/local-backend and
-- readable by the database's own user only. vault.decrypted_secrets shows
-- them decrypted to those allowed to read it.

create schema vault;

create table vault.secrets (
  id uuid primary key default gen_random_uuid(),
  name text,
  description text not null default '',
  secret text not null,
  key_id uuid,
  nonce bytea,
  created_at timestamptz not null default current_timestamp,
  updated_at timestamptz not null default current_timestamp
);
create unique index secrets_name_idx on vault.secrets (name) where name is not null;

create function vault._key() returns text
  language sql stable security definer
  set search_path = pg_catalog
as $$ select trim(both E'\n' from pg_read_file('vault.key')) $$;

create function vault._crypto_aead_det_encrypt(message text) returns text
  language plpgsql volatile security definer
  set search_path = pg_catalog
as $$
declare
  v_schema text := (select n.nspname from pg_extension e join pg_namespace n on n.oid = e.extnamespace
                    where e.extname = 'pgcrypto');
  v_sealed bytea;
begin
  execute format('select %I.pgp_sym_encrypt($1, $2, %L)', v_schema, 'cipher-algo=aes256')
    into v_sealed using message, vault._key();
  return encode(v_sealed, 'base64');
end
$$;

create function vault._crypto_aead_det_decrypt(secret text) returns text
  language plpgsql stable security definer
  set search_path = pg_catalog
as $$
declare
  v_schema text := (select n.nspname from pg_extension e join pg_namespace n on n.oid = e.extnamespace
                    where e.extname = 'pgcrypto');
  v_plain text;
begin
  execute format('select %I.pgp_sym_decrypt($1, $2)', v_schema)
    into v_plain using decode(secret, 'base64'), vault._key();
  return v_plain;
end
$$;

create view vault.decrypted_secrets as
  select s.id, s.name, s.description, s.secret,
         vault._crypto_aead_det_decrypt(s.secret) as decrypted_secret,
         s.key_id, s.nonce, s.created_at, s.updated_at
  from vault.secrets s;

create function vault.create_secret(
  new_secret text,
  new_name text default null,
  new_description text default '',
  new_key_id uuid default null
) returns uuid
  language plpgsql volatile security definer
  set search_path = pg_catalog
as $$
declare
  v_id uuid;
begin
  insert into vault.secrets (secret, name, description, key_id)
  values (vault._crypto_aead_det_encrypt(new_secret), new_name, coalesce(new_description, ''), new_key_id)
  returning id into v_id;
  return v_id;
end
$$;

create function vault.update_secret(
  secret_id uuid,
  new_secret text default null,
  new_name text default null,
  new_description text default null,
  new_key_id uuid default null
) returns void
  language plpgsql volatile security definer
  set search_path = pg_catalog
as $$
begin
  update vault.secrets
  set secret = coalesce(vault._crypto_aead_det_encrypt(new_secret), secret),
      name = coalesce(new_name, name),
      description = coalesce(new_description, description),
      key_id = coalesce(new_key_id, key_id),
      updated_at = current_timestamp
  where id = secret_id;
end
$$;

revoke all on schema vault from public;
revoke all on all tables in schema vault from public;
revoke all on all functions in schema vault from public;
