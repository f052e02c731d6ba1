-- The calls the benchmark makes, each from a different sampled caller, and
-- the psql script that runs one call: warm-up rounds, timed rounds, then
-- EXPLAIN (ANALYZE, BUFFERS) rounds, every round its own transaction rolled
-- back, as the gateway sends it (claims and headers set per transaction).

create or replace function bench.claims(p_person uuid) returns text
language sql stable as $$
  select json_build_object(
    'aal', 'aal1',
    'amr', json_build_array(json_build_object('method', 'otp',
                                              'timestamp', extract(epoch from now())::bigint)),
    'app_metadata', json_build_object('provider', 'email', 'providers', json_build_array('email')),
    'aud', 'authenticated',
    'email', u.email,
    'exp', extract(epoch from now())::bigint + 3600,
    'iat', extract(epoch from now())::bigint,
    'is_anonymous', false,
    'iss', 'http://127.0.0.1:54321/auth/v1',
    'phone', '',
    'role', 'authenticated',
    'session_id', (select s.id from auth.sessions s where s.user_id = u.id limit 1),
    'sub', u.id,
    'user_metadata', json_build_object())::text
  from auth.users u where u.id = p_person
$$;

create or replace function bench.headers(p_address text) returns text
language sql immutable as $$
  select json_build_object('accept', '*/*', 'content-type', 'application/json',
                           'host', '127.0.0.1:54321', 'prefer', 'return=representation',
                           'user-agent', 'Vantoria/1.0', 'x-forwarded-for', p_address)::text
$$;

-- Callers for a call: who, the address they call from, the EXECUTE text, and
-- SQL to run in the same transaction before the call (not timed).
create or replace function bench.samples(p_call text, p_count integer)
returns table (person uuid, address text, statement text, pre text)
language plpgsql as $$
declare
  v_heavy boolean := p_call like '%heavy%';
  v_base text := regexp_replace(p_call, '_heavy$', '');
begin
  -- Callers: typical people, or heavy ones for *_heavy.
  create temporary table if not exists callers (k serial, id uuid, n integer, address text);
  truncate callers;
  if v_base in ('latest_locked', 'list_vaults', 'list_pins', 'start_fast') then
    insert into callers (id, n, address)
      select p.id, p.n, p.address from bench.people p
      where p.heavy = v_heavy
        and (v_heavy or exists (select 1 from public.vaults v where v.owner_id = p.id
                                and v.locked_at is not null))
        and not exists (select 1 from private.recovery_accounts a where a.reserved_by = p.id)
      order by md5(p.n::text || p_call) limit p_count;
  elsif v_base = 'start_fast_hot_address' then
    insert into callers (id, n, address)
      select p.id, p.n, '127.0.0.1' from bench.people p
      where not p.heavy
        and not exists (select 1 from private.recovery_accounts a where a.reserved_by = p.id)
      order by md5(p.n::text || p_call) limit p_count;
  elsif v_base in ('start_fast_lapsed_pick', 'start_fast_past_grace_pick', 'start_fast_pool_empty') then
    insert into callers (id, n, address)
      select p.id, p.n, p.address from bench.people p
      where not p.heavy
        and not exists (select 1 from private.recovery_accounts a where a.reserved_by = p.id)
      order by md5(p.n::text || p_call) limit p_count;
  end if;

  case v_base
  when 'latest_locked' then
    return query select c.id, c.address, 'execute latest_locked(''1'')', '' from callers c order by c.k;
  when 'list_vaults' then
    return query select c.id, c.address, 'execute list_vaults(''1000'')', '' from callers c order by c.k;
  when 'list_pins' then
    return query select c.id, c.address, 'execute list_pins(''1000'')', '' from callers c order by c.k;
  when 'start_fast', 'start_fast_hot_address', 'start_fast_lapsed_pick',
       'start_fast_past_grace_pick', 'start_fast_pool_empty' then
    return query select c.id, c.address, 'execute start_fast(''3600000'')', '' from callers c order by c.k;
  when 'start_fast_repeat' then
    return query
      select a.reserved_by, bp.address, 'execute start_fast(''3600000'')', ''
      from private.recovery_accounts a join bench.people bp on bp.id = a.reserved_by
      where a.vault_id is null and a.reserved_until > now()
      order by md5(a.id::text) limit p_count;
  when 'read_pin' then
    -- A finished fast's pin, by its owner; heavy: one of a heavy person's.
    return query
      select v.owner_id, bp.address, format('execute read_pin(%L, ''1000'')', v.id), ''
      from public.vaults v join bench.people bp on bp.id = v.owner_id
      where v.lock_status = 'unlocked' and bp.heavy = v_heavy
      order by md5(v.id::text) limit p_count;
  when 'create_vault' then
    return query
      select p.id, p.address,
             format('execute create_vault(%L)', '{"p_delay_duration_ms":3600000,"p_flow_position":"ceremony.pass3","p_name":"iPhone","p_pin":"4821","p_skips_assistive_access_setup":true}'),
             ''
      from bench.people p where not p.heavy order by md5(p.n::text || p_call) limit p_count;
  when 'lock' then
    -- People setting up: a live reservation and a vault not locked yet.
    return query
      select v.owner_id, bp.address,
             format('execute lock(%L, %L)', '{"device":"iphone","flow_position":"done","lock_status":"retrieval_pending","note":"phone in the drawer"}', v.id),
             ''
      from public.vaults v join bench.people bp on bp.id = v.owner_id
      join private.recovery_accounts a on a.reserved_by = v.owner_id and a.vault_id is null
                                        and a.reserved_until > now()
      where v.lock_status = 'setup_incomplete' and v.deleted_at is null
      order by md5(v.id::text) limit p_count;
  when 'finish' then
    -- A fast that ended within the grace, its account still bound.
    return query
      select v.owner_id, bp.address,
             format('execute finish(%L, %L)', '{"lock_status":"unlocked"}', v.id), ''
      from private.recovery_accounts a join public.vaults v on v.id = a.vault_id
      join bench.people bp on bp.id = v.owner_id
      where v.locked_at + v.delay_duration_ms * interval '1 millisecond' < now()
        and v.locked_at + v.delay_duration_ms * interval '1 millisecond' > now() - interval '3 days'
      order by md5(v.id::text) limit p_count;
  when 'give_up' then
    return query
      select v.owner_id, bp.address,
             format('execute give_up(%L, %L, ''setup_incomplete'')', '{"deleted_at":"2026-12-14T18:05:09Z"}', v.id), ''
      from public.vaults v join bench.people bp on bp.id = v.owner_id
      where v.lock_status = 'setup_incomplete' and v.deleted_at is null
      order by md5(v.id::text) limit p_count;
  when 'claim_one', 'claim_batch' then
    return query
      select null::uuid, null::text,
             case when v_base = 'claim_one' then 'execute claim_one' else 'execute claim_batch(''50'')' end,
             '' from generate_series(1, p_count);
  when 'claim_one_none_due' then
    return query
      select null::uuid, null::text, 'execute claim_one', '' from generate_series(1, p_count);
  else
    raise exception 'unknown call %', p_call;
  end case;
end
$$;

-- Runs a statement (an EXECUTE of a prepared one) for EXPLAIN to measure:
-- nested in this call, its AFTER triggers fire within the plan that EXPLAIN
-- reports, and a refusal (start_fast's) is measured instead of ending the
-- round.
create or replace function bench.measure(p_statement text) returns text
language plpgsql as $$
begin
  execute p_statement;
  return 'ok';
exception when others then
  return sqlerrm;
end
$$;

-- The psql script of one call. Output: one "Time:" line per timed round on
-- stdout, EXPLAIN output as JSON into OUT/<call>.explain.<i>.
create or replace function bench.script(p_call text, p_warm integer, p_runs integer,
                                        p_explains integer, p_out text)
returns text
language plpgsql as $$
declare
  v_total integer := p_warm + p_runs + p_explains + 1;
  v_text text := E'\\pset format unaligned\n\\pset tuples_only on\n\\set ON_ERROR_STOP 0\n\\set VERBOSITY terse\n\\o /dev/null\n';
  v_row record;
  v_count integer;
  v_i integer := 0;
  v_kind text;
  v_set text;
begin
  v_kind := case when p_call like 'claim%' then 'mailer' else 'rest' end;
  drop table if exists sampled;
  create temporary table sampled as
    select row_number() over () as k, s.* from bench.samples(p_call, v_total) s;
  select count(*) into v_count from sampled;
  if v_count = 0 then
    raise exception 'no callers for %', p_call;
  end if;
  for v_i in 0 .. v_total - 1 loop
    select * into v_row from sampled where k = 1 + v_i % v_count;
    v_set := case v_kind
      when 'rest' then format('execute set_role(''authenticated'', %L, %L);',
                              bench.claims(v_row.person), bench.headers(v_row.address))
      else 'select set_config(''role'', ''service_role'', true);' end;
    v_text := v_text || E'begin;\n' || v_row.pre || E'\n';
    if v_i = p_warm + p_runs + p_explains then
      -- The plan round logs the plans of nested statements too (to stderr).
      v_text := v_text || E'\\warn ==== plans of nested statements\n'
        || E'load ''auto_explain'';\n'
        || E'set local auto_explain.log_min_duration = 0;\n'
        || E'set local auto_explain.log_analyze = on;\n'
        || E'set local auto_explain.log_buffers = on;\n'
        || E'set local auto_explain.log_nested_statements = on;\n'
        || E'set local client_min_messages = log;\n';
    end if;
    v_text := v_text || v_set || E'\n';
    if v_i >= p_warm and v_i < p_warm + p_runs then
      v_text := v_text || E'\\timing on\n' || v_row.statement || E';\n\\timing off\n';
    elsif v_i = p_warm + p_runs + p_explains then
      -- One more round for the plan of the statement itself, to read.
      v_text := v_text || format(E'\\o %s/%s.plan\n', p_out, p_call)
        || 'explain (analyze, buffers) ' || v_row.statement || E';\n\\o /dev/null\n';
    elsif v_i >= p_warm + p_runs then
      v_text := v_text || format(E'\\o %s/%s.explain.%s\n', p_out, p_call, v_i - p_warm - p_runs)
        || format('explain (analyze, buffers, format json) select bench.measure(%L)', v_row.statement)
        || E';\n\\o /dev/null\n';
    else
      v_text := v_text || v_row.statement || E';\n';
    end if;
    v_text := v_text || E'rollback;\n';
  end loop;
  return v_text;
end
$$;

-- The API roles run bench.measure around their own statements.
grant usage on schema bench to public;
