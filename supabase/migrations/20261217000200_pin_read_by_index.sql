-- The pins policy in a form an index serves. As an EXISTS over vaults it was
-- planned as a filter on every pin of the table: a signed-in GET of
-- /rest/v1/vault_pins without a filter read all of them. Now the caller's
-- ended vaults are listed once (through vaults_owner_locked_at_idx) and their
-- pins fetched by primary key. Same rule: a pin is visible to its owner only
-- once the fast has ended.
set local lock_timeout = '5s';

alter policy vault_pins_select_own_after_end on public.vault_pins
  using (vault_id = any (array(
    select v.id from public.vaults v
    where v.owner_id = (select auth.uid())
      and public.vault_has_ended(v))));
