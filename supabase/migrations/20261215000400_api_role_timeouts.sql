-- Statements of the API roles end well before a request's deadline (the
-- local stand-in gives up on the database after 5 seconds), so that a request
-- answered with a failure has changed nothing: a statement still waiting for
-- a row lock, or still running, is cancelled and rolled back by the database
-- itself rather than going on after the reply. PostgREST applies these role
-- settings to every request it runs as the role.

alter role anon set statement_timeout = '3s';
alter role anon set lock_timeout = '2s';
alter role authenticated set statement_timeout = '4s';
alter role authenticated set lock_timeout = '2s';

notify pgrst, 'reload config';
