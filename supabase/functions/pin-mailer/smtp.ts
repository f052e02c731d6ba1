// The SMTP relay, from the function's secrets. The password reaches only the
// relay, over TLS: implicit TLS on port 465, STARTTLS demanded on any other.
// @ts-types="npm:@types/nodemailer@7.0.12"
import type { Transporter } from "nodemailer";
import type { Mail, Outbox } from "./mailer.ts";

export interface SmtpSettings {
  host: string;
  port: number;
  user: string;
  password: string;
  from: string;
}

export const smtpSecretNames = [
  "SMTP_HOST",
  "SMTP_PORT",
  "SMTP_USER",
  "SMTP_PASSWORD",
  "SMTP_FROM",
] as const;

// A settings error whose text names secrets, never their values.
export class SettingsError extends Error {
  readonly publicMessage: string;
  constructor(message: string) {
    super(message);
    this.publicMessage = message;
  }
}

// Reads the settings; throws naming the secrets that are missing or wrong.
export function smtpSettings(read: (name: string) => string | undefined): SmtpSettings {
  const missing = smtpSecretNames.filter((name) => (read(name) ?? "").trim() === "");
  if (missing.length > 0) {
    throw new SettingsError(`missing function secrets: ${missing.join(", ")}`);
  }
  const port = Number(read("SMTP_PORT"));
  if (!Number.isInteger(port) || port < 1 || port > 65535) {
    throw new SettingsError("SMTP_PORT is not a port number");
  }
  return {
    host: read("SMTP_HOST")!.trim(),
    port,
    user: read("SMTP_USER")!,
    password: read("SMTP_PASSWORD")!,
    from: read("SMTP_FROM")!.trim(),
  };
}

// connections: how many mails are sent at once, each over a connection of
// its own that the transport keeps open for the next mail.
export function transportOptions(settings: SmtpSettings, connections = 1) {
  const implicitTls = settings.port === 465;
  return {
    pool: true,
    maxConnections: connections,
    maxMessages: Infinity,
    host: settings.host,
    port: settings.port,
    secure: implicitTls,
    requireTLS: !implicitTls,
    auth: { user: settings.user, pass: settings.password },
    connectionTimeout: 15_000,
    greetingTimeout: 15_000,
    socketTimeout: 30_000,
  };
}

export function relayOutbox(transporter: Transporter, from: string): Outbox {
  return {
    send: async (mail: Mail) => {
      await transporter.sendMail({ from, to: mail.to, subject: mail.subject, text: mail.text });
    },
  };
}
