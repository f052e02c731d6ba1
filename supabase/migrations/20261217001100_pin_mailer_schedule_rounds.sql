-- The pin mailer's schedule, sized for many fasts ending at once. Every
-- minute the job calls the pin-mailer edge function once, and once more for
-- every further 1,500 pins due (at most 10 calls): a call mails at most 1,500
-- (the runtime's CPU time per request), and the calls run side by side,
-- each claiming its own pins. pg_cron's interval schedules ('30 seconds')
-- come with pg_cron 1.5; the job stays on whole minutes so that the same
-- schedule runs with the older pg_cron of the local stand-in.
--
-- As before, the project's address and the mailer's shared secret are read
-- from the vault (until both are stored the job does nothing), a database
-- that offers none of the scheduling extensions is left as it is, and one
-- that offers them must end up with the job. Scheduling under the same name
-- replaces the earlier job.
set local lock_timeout = '5s';

do $migration$
declare
  v_available text[];
begin
  select coalesce(array_agg(name order by name), '{}') into v_available
    from pg_available_extensions
    where name in ('pg_cron', 'pg_net', 'supabase_vault');
  if cardinality(v_available) = 0 then
    raise notice 'pin mailer not scheduled: this database offers none of pg_cron, pg_net and '
                 'supabase_vault (a local stand-in, which mails by itself)';
    return;
  end if;
  if cardinality(v_available) < 3 then
    raise exception 'pin mailer cannot be scheduled: of pg_cron, pg_net and supabase_vault '
                    'this database offers only %', array_to_string(v_available, ', ');
  end if;

  create extension if not exists pg_cron with schema pg_catalog;
  create extension if not exists pg_net with schema extensions;
  create extension if not exists supabase_vault;

  perform cron.schedule(
    'pin-mailer',
    '* * * * *',
    $job$
      select net.http_post(
        url := secrets.url || '/functions/v1/pin-mailer',
        headers := jsonb_build_object(
          'Content-Type', 'application/json',
          'Authorization', 'Bearer ' || secrets.token),
        body := '{}'::jsonb,
        timeout_milliseconds := 120000)
      from (select max(s.decrypted_secret) filter (where s.name = 'project_url') as url,
                   max(s.decrypted_secret) filter (where s.name = 'pin_mailer_secret') as token
            from vault.decrypted_secrets s
            where s.name in ('project_url', 'pin_mailer_secret')) as secrets,
           generate_series(1, (select greatest(1, ceil(count(*) / 1500.0)::int)
                               from (select 1 from public.vault_pins p
                                     where p.mailed_at is null and p.due_at <= now()
                                     limit 15000) as due)) as call
      where secrets.url is not null and secrets.token is not null
    $job$);

  if not exists (select 1 from cron.job where jobname = 'pin-mailer' and active) then
    raise exception 'pin mailer was not scheduled: cron.job has no active job pin-mailer';
  end if;
end
$migration$;
