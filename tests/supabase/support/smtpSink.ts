// A mail relay on a loopback port that keeps what it accepts. It demands a
// login and can be told to refuse chosen recipients for now (451).
import type { AddressInfo } from "node:net";
// @ts-types="npm:@types/smtp-server@3.5.13"
import { SMTPServer } from "smtp-server";

export interface SunkMail {
  from: string;
  to: string[];
  header(name: string): string;
  body: string;
}

function decodeQuotedPrintable(text: string): string {
  return text
    .replace(/=\r?\n/g, "")
    .replace(/=([0-9A-F]{2})/gi, (_, hex: string) => String.fromCharCode(parseInt(hex, 16)));
}

function parse(raw: string, from: string, to: string[]): SunkMail {
  const split = raw.indexOf("\r\n\r\n");
  const head = raw.slice(0, split).replace(/\r\n[ \t]+/g, " ");
  const header = (name: string) =>
    new RegExp(`^${name}:[ \\t]*(.*)$`, "mi").exec(head)?.[1].trim() ?? "";
  const body = raw.slice(split + 4);
  return {
    from,
    to,
    header,
    body: /quoted-printable/i.test(header("Content-Transfer-Encoding"))
      ? decodeQuotedPrintable(body)
      : body,
  };
}

export class SmtpSink {
  readonly mails: SunkMail[] = [];
  logins = 0;
  refusing: (recipient: string) => boolean = () => false;
  port = 0;
  private server: SMTPServer;

  constructor(readonly user: string, readonly password: string) {
    this.server = new SMTPServer({
      secure: false,
      disabledCommands: ["STARTTLS"],
      allowInsecureAuth: true,
      logger: false,
      onAuth: (auth, _session, done) => {
        this.logins += 1;
        if (auth.username === user && auth.password === password) {
          done(null, { user: auth.username });
        } else {
          done(Object.assign(new Error("Authentication failed"), { responseCode: 535 }));
        }
      },
      onRcptTo: (address, _session, done) => {
        if (this.refusing(address.address)) {
          done(Object.assign(new Error("Mailbox busy, try again later"), { responseCode: 451 }));
        } else {
          done();
        }
      },
      onData: (stream, session, done) => {
        const chunks: Buffer[] = [];
        stream.on("data", (chunk: Buffer) => chunks.push(chunk));
        stream.on("end", () => {
          const envelope = session.envelope;
          this.mails.push(
            parse(
              Buffer.concat(chunks).toString("utf8"),
              envelope.mailFrom ? envelope.mailFrom.address : "",
              envelope.rcptTo.map((rcpt) => rcpt.address),
            ),
          );
          done();
        });
      },
    });
  }

  async start(): Promise<void> {
    await new Promise<void>((resolve) => this.server.listen(0, "127.0.0.1", resolve));
    this.port = (this.server.server.address() as AddressInfo).port;
  }

  async stop(): Promise<void> {
    await new Promise<void>((resolve) => this.server.close(() => resolve()));
  }

  mailsTo(address: string): SunkMail[] {
    return this.mails.filter((mail) => mail.to.includes(address));
  }
}
