-- Requests are queued by net.http_get/http_post/http_delete and become
-- visible when their transaction commits. The local backend's net worker
-- takes them from the queue, sends them and records each reply (or its
-- failure) in net._http_response under the request's id, where replies are
-- kept for 6 hours, as the hosted extension does.

create schema net;

create domain net.http_method as text
  check (value ilike 'get' or value ilike 'post' or value ilike 'delete');

create unlogged table net.http_request_queue (
  id bigserial not null,
  method net.http_method not null,
  url text not null,
  headers jsonb not null,
  body bytea,
  timeout_milliseconds integer not null
);
create index on net.http_request_queue (id);

create unlogged table net._http_response (
  id bigint,
  status_code integer,
  content_type text,
  headers jsonb,
  content text,
  timed_out boolean,
  error_msg text,
  created timestamptz not null default now()
);
create index on net._http_response (created);

-- The url with params appended as a query string.
create function net._urlencode_string(string varchar) returns text
  language sql immutable strict
  set search_path = pg_catalog
as $$
  select string_agg(
    case when ch ~ '[A-Za-z0-9_.~-]' then ch
         else (select string_agg('%' || upper(encode(set_byte('\x00'::bytea, 0, b), 'hex')), '')
               from (select get_byte(convert_to(ch, 'UTF8'), i) as b
                     from generate_series(0, octet_length(convert_to(ch, 'UTF8')) - 1) as i) as bytes)
    end, '')
  from regexp_split_to_table(string, '') as ch
$$;

create function net._with_params(url text, params jsonb) returns text
  language sql immutable strict
  set search_path = pg_catalog
as $$
  select case when params = '{}'::jsonb then url
    else url || case when strpos(url, '?') > 0 then '&' else '?' end ||
      (select string_agg(net._urlencode_string(key) || '=' || net._urlencode_string(value), '&')
       from jsonb_each_text(params))
  end
$$;

create function net.http_get(
  url text,
  params jsonb default '{}'::jsonb,
  headers jsonb default '{}'::jsonb,
  timeout_milliseconds int default 5000
) returns bigint
  language plpgsql volatile strict parallel safe security definer
  set search_path = pg_catalog
as $$
declare
  request_id bigint;
begin
  insert into net.http_request_queue (method, url, headers, timeout_milliseconds)
  values ('GET', net._with_params(url, params), headers, timeout_milliseconds)
  returning id into request_id;
  return request_id;
end
$$;

create function net.http_post(
  url text,
  body jsonb default '{}'::jsonb,
  params jsonb default '{}'::jsonb,
  headers jsonb default '{"Content-Type": "application/json"}'::jsonb,
  timeout_milliseconds int default 5000
) returns bigint
  language plpgsql volatile parallel safe security definer
  set search_path = pg_catalog
as $$
declare
  request_id bigint;
begin
  if url is null then
    raise exception 'url cannot be null';
  end if;
  insert into net.http_request_queue (method, url, headers, body, timeout_milliseconds)
  values ('POST', net._with_params(url, coalesce(params, '{}'::jsonb)),
          coalesce(headers, '{}'::jsonb), convert_to(coalesce(body, 'null'::jsonb)::text, 'UTF8'),
          timeout_milliseconds)
  returning id into request_id;
  return request_id;
end
$$;

create function net.http_delete(
  url text,
  params jsonb default '{}'::jsonb,
  headers jsonb default '{}'::jsonb,
  timeout_milliseconds int default 5000
) returns bigint
  language plpgsql volatile strict parallel safe security definer
  set search_path = pg_catalog
as $$
declare
  request_id bigint;
begin
  insert into net.http_request_queue (method, url, headers, timeout_milliseconds)
  values ('DELETE', net._with_params(url, params), headers, timeout_milliseconds)
  returning id into request_id;
  return request_id;
end
$$;

revoke all on schema net from public;
revoke all on all functions in schema net from public;
