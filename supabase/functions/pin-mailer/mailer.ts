// Mails each ended fast's passcode to its owner.
//
// A round claims due pins in batches, each batch in a transaction as the
// service role: the claim row-locks the pins (rounds running at the same time
// skip each other's), the mails go to the relay over a few connections at
// once, and the pins the relay accepted are marked mailed before the commit.
// A pin whose recipient the relay refused is put back behind the others, due
// again later (record_pin_mails), and the round goes on. When the relay
// itself fails (login, connection), the round stops: the pins not accepted
// stay due as they were.

export type Row = Record<string, unknown>;

export interface Queries {
  query(text: string, params?: unknown[]): Promise<Row[]>;
}

export interface Transaction extends Queries {
  savepoint<T>(work: (queries: Queries) => Promise<T>): Promise<T>;
}

export interface Database {
  transaction<T>(work: (transaction: Transaction) => Promise<T>): Promise<T>;
}

export interface Mail {
  to: string;
  subject: string;
  text: string;
}

export interface Outbox {
  // Resolves once the relay accepted the mail; rejects when it did not.
  send(mail: Mail): Promise<void>;
}

export interface Round {
  sent: number;
  // The first refusal or relay failure of the round; the pins it hit stay due.
  relayFailure?: unknown;
}

export function pinMail(email: string, vaultName: string, pin: string): Mail {
  const device = vaultName === "" ? "your device" : vaultName;
  return {
    to: email,
    subject: "Your fast has ended",
    text:
      `Your fast on ${device} has ended.\n\n` +
      `Your Screen Time passcode is ${pin}.\n\n` +
      "Open Vantoria to see it with the steps to turn the passcode off.\n",
  };
}

const claimBatch =
  "select vault_id::text as vault_id, email, coalesce(vault_name, '') as vault_name, pin " +
  "from private.claim_pin_mails($1)";
const recordBatch = "select private.record_pin_mails($1::uuid[], $2::uuid[])";

export interface Limits {
  maxMails: number;
  // No pin is handed to the relay once this many milliseconds have passed,
  // so the round ends well before its caller gives up on it.
  timeBudgetMs: number;
  // Pins claimed at a time.
  batchSize: number;
  // Mails in flight at once (the relay connections of a pooled transport).
  connections: number;
  now: () => number;
}

// Sized for the hosted runtime's limits per call (docs/backend.md): a round
// ends within about 45 s, far from the 150 s request limit, and 1,500 mails
// take about 1.3 s of the 2 s of CPU time.
export const defaultLimits: Limits = {
  maxMails: 1500,
  timeBudgetMs: 40_000,
  batchSize: 100,
  connections: 8,
  now: () => Date.now(),
};

// A refusal of this one mail (its recipient or its content), as nodemailer
// reports it; anything else is a failure of the relay or the way to it.
export function refusedMail(error: unknown): boolean {
  const code = (error as { code?: unknown } | null)?.code;
  return code === "EENVELOPE" || code === "EMESSAGE";
}

export async function mailDuePins(
  database: Database,
  outbox: Outbox,
  limits: Partial<Limits> = {},
): Promise<Round> {
  const { maxMails, timeBudgetMs, batchSize, connections, now } = { ...defaultLimits, ...limits };
  const startedAt = now();
  const round: Round = { sent: 0 };
  const tried = new Set<string>();
  let handedOver = 0;
  let stopped = false;
  while (!stopped && handedOver < maxMails) {
    const batch = Math.min(batchSize, maxMails - handedOver);
    const claimedFresh = await database.transaction(async (transaction) => {
      await transaction.query("select set_config('role', 'service_role', true)");
      const rows = await transaction.query(claimBatch, [batch]);
      // Pins this round tried already wait for a later round.
      const fresh = rows.filter((row) => !tried.has(String(row.vault_id)));
      const sent: string[] = [];
      const refused: string[] = [];
      const sending = new Set<Promise<void>>();
      for (const row of fresh) {
        if (stopped) {
          break;
        }
        if (now() - startedAt >= timeBudgetMs) {
          stopped = true;
          break;
        }
        while (sending.size >= connections) {
          await Promise.race(sending);
        }
        if (stopped) {
          break;
        }
        const id = String(row.vault_id);
        tried.add(id);
        handedOver += 1;
        const mail = pinMail(String(row.email), String(row.vault_name), String(row.pin));
        const attempt = outbox.send(mail).then(
          () => {
            sent.push(id);
          },
          (error) => {
            round.relayFailure ??= error;
            if (refusedMail(error)) {
              refused.push(id);
            } else {
              stopped = true;
            }
          },
        );
        const tracked = attempt.finally(() => sending.delete(tracked));
        sending.add(tracked);
      }
      await Promise.all(sending);
      if (sent.length > 0 || refused.length > 0) {
        await transaction.query(recordBatch, [sent, refused]);
      }
      round.sent += sent.length;
      return { claimed: rows.length, fresh: fresh.length };
    });
    if (claimedFresh.fresh === 0 || claimedFresh.claimed < batch) {
      break;
    }
  }
  return round;
}
