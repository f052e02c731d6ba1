// The local backend's mail relay. It offers STARTTLS with the backend's own
// certificate, lets in only the functions' SMTP user after TLS, and writes
// each accepted mail, as received, into the mailbox folder where the
// sign-in codes arrive.
//
// Settings (environment):
//   SINK_PORT           loopback port to listen on
//   SINK_MAILBOX        the mailbox folder
//   SINK_TLS_KEY, SINK_TLS_CERT   PEM files of the certificate it offers
//   SINK_LOGIN_FILE     a 0600 file: "user:password" on one line
//   SINK_DELAY_MS       optional: how long each mail takes to be accepted,
//                       as a distant relay would (the mail benchmark)
import { randomBytes, timingSafeEqual } from "node:crypto";
import { readFileSync, renameSync, writeFileSync, unlinkSync } from "node:fs";
import { join } from "node:path";
import { SMTPServer } from "smtp-server";

const setting = (name) => {
  const value = process.env[name];
  if (!value) {
    console.error(`smtp sink: ${name} is not set`);
    process.exit(2);
  }
  return value;
};

const port = Number(setting("SINK_PORT"));
const mailbox = setting("SINK_MAILBOX");
const login = readFileSync(setting("SINK_LOGIN_FILE"), "utf8").trim();
const separator = login.indexOf(":");
const user = Buffer.from(login.slice(0, separator));
const password = Buffer.from(login.slice(separator + 1));
const maxSize = 1024 * 1024;
const delayMs = Number(process.env.SINK_DELAY_MS ?? "0");
if (!Number.isInteger(delayMs) || delayMs < 0 || delayMs > 60_000) {
  console.error("smtp sink: SINK_DELAY_MS must be a whole number of milliseconds up to 60000");
  process.exit(2);
}

const same = (given, expected) => {
  const a = Buffer.from(given ?? "");
  return a.length === expected.length && timingSafeEqual(a, expected);
};

// Files named like the server's own mails: the time, then a random tag.
function deliver(raw) {
  const stamp = new Date().toISOString().replace(/[-:]/g, "").replace(/\.\d+Z$/, "Z");
  const name = `${stamp}-${randomBytes(6).toString("hex")}.eml`;
  const temporary = join(mailbox, `.${name}.tmp`);
  try {
    writeFileSync(temporary, raw, { mode: 0o600, flag: "wx" });
    renameSync(temporary, join(mailbox, name));
  } catch (error) {
    try {
      unlinkSync(temporary);
    } catch {
      // never written
    }
    throw error;
  }
}

const server = new SMTPServer({
  name: "localhost",
  key: readFileSync(setting("SINK_TLS_KEY")),
  cert: readFileSync(setting("SINK_TLS_CERT")),
  size: maxSize,
  authMethods: ["PLAIN", "LOGIN"],
  logger: false,
  onAuth(auth, _session, done) {
    if (same(auth.username, user) && same(auth.password, password)) {
      done(null, { user: auth.username });
    } else {
      done(Object.assign(new Error("Authentication failed"), { responseCode: 535 }));
    }
  },
  onData(stream, session, done) {
    const chunks = [];
    stream.on("data", (chunk) => chunks.push(chunk));
    stream.on("end", () => {
      if (stream.sizeExceeded) {
        done(Object.assign(new Error("Message too large"), { responseCode: 552 }));
        return;
      }
      const accept = () => {
        try {
          deliver(Buffer.concat(chunks));
          done();
        } catch (error) {
          console.error(`smtp sink: cannot store a mail: ${error.code ?? "unknown"}`);
          done(Object.assign(new Error("Cannot store the mail now"), { responseCode: 451 }));
        }
      };
      if (delayMs > 0) {
        setTimeout(accept, delayMs);
      } else {
        accept();
      }
    });
  },
});
server.on("error", (error) => console.error(`smtp sink: ${error.code ?? error.message}`));
server.listen(port, "127.0.0.1", () => console.log(`smtp sink: listening on 127.0.0.1:${port}`));
for (const signal of ["SIGTERM", "SIGINT"]) {
  process.on(signal, () => server.close(() => process.exit(0)));
}
