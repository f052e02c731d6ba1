// Mails each ended fast's passcode to its owner.
//
// One transaction as the service role: each pin is claimed (marked mailed)
// in a savepoint and handed to the relay; when the relay refuses, that
// savepoint is rolled back, so the pin stays due and goes out on a later
// round, and the round stops there. Pins the relay accepted are committed at
// the end. Pins claimed here are row-locked until then, so rounds running at
// the same time never mail the same fast.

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
  // Set when the relay refused a mail; it stays due.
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

const claimOne =
  "select email, coalesce(vault_name, '') as vault_name, pin " +
  "from private.claim_due_pin_mails(1)";

export interface Limits {
  maxMails: number;
  // No pin is claimed once this many milliseconds have passed, so the round
  // commits well before its caller gives up on it.
  timeBudgetMs: number;
  now: () => number;
}

const defaultLimits: Limits = { maxMails: 200, timeBudgetMs: 40_000, now: () => Date.now() };

export async function mailDuePins(
  database: Database,
  outbox: Outbox,
  limits: Partial<Limits> = {},
): Promise<Round> {
  const { maxMails, timeBudgetMs, now } = { ...defaultLimits, ...limits };
  const startedAt = now();
  return await database.transaction(async (transaction) => {
    await transaction.query("select set_config('role', 'service_role', true)");
    const round: Round = { sent: 0 };
    while (round.sent < maxMails && now() - startedAt < timeBudgetMs) {
      let claimed = false;
      try {
        await transaction.savepoint(async (queries) => {
          const [row] = await queries.query(claimOne);
          if (row === undefined) {
            return;
          }
          claimed = true;
          await outbox.send(pinMail(String(row.email), String(row.vault_name), String(row.pin)));
        });
      } catch (error) {
        if (!claimed) {
          throw error;
        }
        round.relayFailure = error;
        break;
      }
      if (!claimed) {
        break;
      }
      round.sent += 1;
    }
    return round;
  });
}
