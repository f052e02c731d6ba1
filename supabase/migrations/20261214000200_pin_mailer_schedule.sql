-- Calls the pin-mailer edge function every minute. That takes pg_cron (the
-- schedule), pg_net (the call) and the vault, which holds the project's
-- address and the mailer's shared secret (stored there after deploying, as
-- docs/deploy.md says; until then the job does nothing). A database without
-- these extensions, such as the local stand-in that mails by itself, is left
-- as it is.

do $migration$
begin
  if (select count(*) from pg_available_extensions
      where name in ('pg_cron', 'pg_net', 'supabase_vault')) < 3 then
    raise notice 'pin mailer not scheduled: pg_cron, pg_net or supabase_vault is not available';
    return;
  end if;

  begin
    create extension if not exists pg_cron with schema pg_catalog;
    create extension if not exists pg_net with schema extensions;
    create extension if not exists supabase_vault;
  exception when others then
    raise notice 'pin mailer not scheduled: %', sqlerrm;
    return;
  end;

  -- Scheduling under the same name again replaces the job.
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
end
$migration$;
