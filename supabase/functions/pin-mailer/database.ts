// The mailer's database over a postgres.js client. Type imports only, so the
// same code serves the edge runtime and the Node tests.
import type { Sql, TransactionSql } from "postgres";
import type { Database, Queries, Row, Transaction } from "./mailer.ts";

type Parameter = Parameters<Sql["unsafe"]>[1];

function queriesOf(sql: TransactionSql): Queries {
  return {
    query: async (text: string, params: unknown[] = []) =>
      [...(await sql.unsafe(text, params as Parameter))] as Row[],
  };
}

export function postgresDatabase(sql: Sql): Database {
  return {
    transaction: async <T>(work: (transaction: Transaction) => Promise<T>): Promise<T> =>
      (await sql.begin((tx) =>
        work({
          ...queriesOf(tx),
          savepoint: async <U>(inner: (queries: Queries) => Promise<U>): Promise<U> =>
            (await tx.savepoint((sp) => inner(queriesOf(sp)))) as U,
        }),
      )) as T,
  };
}
