// Edge function entry. The scheduler (a migration sets it up with pg_cron and
// pg_net) calls it every minute, several times when many pins are due; config.toml lets it in without a JWT, and
// the handler checks PIN_MAILER_SECRET instead.
// @ts-types="npm:@types/nodemailer@7.0.12"
import nodemailer from "nodemailer";
import postgres from "postgres";
import { postgresDatabase } from "./database.ts";
import { handlePinMailer } from "./handler.ts";
import { defaultLimits, mailDuePins } from "./mailer.ts";
import { relayOutbox, SettingsError, smtpSettings, transportOptions } from "./smtp.ts";

const env = (name: string) => Deno.env.get(name);

async function runRound() {
  const settings = smtpSettings(env);
  const databaseUrl = env("SUPABASE_DB_URL");
  if (!databaseUrl) {
    throw new SettingsError("SUPABASE_DB_URL is not set");
  }
  // prepare: false keeps it working behind the transaction pooler too.
  const sql = postgres(databaseUrl, { max: 1, prepare: false });
  const transporter = nodemailer.createTransport(transportOptions(settings, defaultLimits.connections));
  try {
    return await mailDuePins(postgresDatabase(sql), relayOutbox(transporter, settings.from));
  } finally {
    transporter.close();
    await sql.end({ timeout: 5 });
  }
}

Deno.serve((request: Request) =>
  handlePinMailer(request, {
    secret: env("PIN_MAILER_SECRET"),
    run: runRound,
    log: (line) => console.error(line),
  })
);
