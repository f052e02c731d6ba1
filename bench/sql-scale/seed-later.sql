-- Rows of tables that later migrations added, where the seed's rows imply
-- them. Setting bench.pool: the pool size.
\set ON_ERROR_STOP 1

-- The last hour's takes from the pool: a twentieth of the pool, nine in ten
-- of them from the shared address.
do $$
begin
  if to_regclass('private.recovery_pool_takes') is not null then
    execute $sql$
      insert into private.recovery_pool_takes (address, taken_at)
      select case when i % 10 = 0 then format('10.200.%s.%s', (i >> 8) & 255, i & 255)
                  else '127.0.0.1' end,
             now() - interval '1 second' * (i % 3500)
      from generate_series(1, greatest(10, current_setting('bench.pool')::integer / 20)) as i
    $sql$;
  end if;
end
$$;
