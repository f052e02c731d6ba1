-- Schedules the pin mailer again, this time without hiding a failure. A
-- database that offers the scheduling extensions (every hosted project) must
-- end up with the job, or this migration fails and says why. Only a
-- database that offers none of them, such as the local stand-in that mails by
-- itself, is left as it is, with a notice saying so.
--
-- The job is the same as before: every minute it calls the pin-mailer edge
-- function with the project's address and the mailer's shared secret, both
-- read from the vault (stored there after deploying, as docs/deploy.md says;
-- until then the job does nothing). Scheduling under the same name replaces
-- the job an earlier migration may have made.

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
            where s.name in ('project_url', 'pin_mailer_secret')) as secrets
      where secrets.url is not null and secrets.token is not null
    $job$);

  if not exists (select 1 from cron.job where jobname = 'pin-mailer' and active) then
    raise exception 'pin mailer was not scheduled: cron.job has no active job pin-mailer';
  end if;
end
$migration$;
