-- pg_cron keeps a row of history for every run and never removes one: the
-- pin mailer alone adds one a minute. A daily job removes what is older
-- than 7 days. Like the mailer's schedule, this needs pg_cron: a database
-- without it (a local stand-in that schedules nothing) is left as it is.
-- Scheduling under the same name replaces the earlier job.
set local lock_timeout = '5s';

do $migration$
begin
  if not exists (select 1 from pg_available_extensions where name = 'pg_cron') then
    raise notice 'cron history retention not scheduled: this database offers no pg_cron';
    return;
  end if;

  create extension if not exists pg_cron with schema pg_catalog;

  perform cron.schedule(
    'cron-history-retention',
    '17 3 * * *',
    $job$
      delete from cron.job_run_details where end_time < now() - interval '7 days'
    $job$);

  if not exists (select 1 from cron.job where jobname = 'cron-history-retention' and active) then
    raise exception 'cron history retention was not scheduled: cron.job has no active job';
  end if;
end
$migration$;
