#!/usr/bin/env python3
"""Prints the auth service's settings (a .env file, one GOTRUE_* line each) from
supabase/config.toml's [auth] sections, mapped the way the platform's command-line tool
maps them for a local stack, with the local backend's own addresses.

The secrets (the JWT secret, the mail relay's password) are read from files and written
only to standard output, which the caller sends to a 0600 file.

usage: auth-env.py CONFIG_TOML --api-url URL --port N --db-url URL --jwt-secret-file F
                   --smtp-port N --smtp-user U --smtp-password-file F --templates-url URL
                   [--sign-in-limit N] [--refresh-limit N]
"""
import argparse
import pathlib
import re
import sys
import tomllib


def flag(value):
    return "true" if value else "false"


def secret(path):
    return pathlib.Path(path).read_text().strip()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("config")
    parser.add_argument("--api-url", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--db-url", required=True)
    parser.add_argument("--jwt-secret-file", required=True)
    parser.add_argument("--smtp-port", type=int, required=True)
    parser.add_argument("--smtp-user", required=True)
    parser.add_argument("--smtp-password-file", required=True)
    parser.add_argument("--templates-url", required=True)
    parser.add_argument("--sign-in-limit", type=int)
    parser.add_argument("--refresh-limit", type=int)
    args = parser.parse_args()

    config_path = pathlib.Path(args.config)
    with config_path.open("rb") as file:
        auth = tomllib.load(file).get("auth", {})
    email = auth.get("email", {})
    limits = auth.get("rate_limit", {})
    sms = auth.get("sms", {})
    mfa = auth.get("mfa", {})
    smtp = email.get("smtp", {})
    auth_url = args.api_url.rstrip("/") + "/auth/v1"

    settings = {
        "API_EXTERNAL_URL": auth_url,
        "GOTRUE_API_HOST": "127.0.0.1",
        "GOTRUE_API_PORT": args.port,
        "GOTRUE_DB_DRIVER": "postgres",
        "GOTRUE_DB_DATABASE_URL": args.db_url,
        "GOTRUE_DB_NAMESPACE": "auth",
        "GOTRUE_SITE_URL": auth.get("site_url", "http://127.0.0.1:3000"),
        "GOTRUE_URI_ALLOW_LIST": ",".join(auth.get("additional_redirect_urls", [])),
        "GOTRUE_DISABLE_SIGNUP": flag(not auth.get("enable_signup", True)),
        "GOTRUE_JWT_ADMIN_ROLES": "service_role",
        "GOTRUE_JWT_AUD": "authenticated",
        "GOTRUE_JWT_DEFAULT_GROUP_NAME": "authenticated",
        "GOTRUE_JWT_EXP": auth.get("jwt_expiry", 3600),
        "GOTRUE_JWT_ISSUER": auth_url,
        "GOTRUE_JWT_SECRET": secret(args.jwt_secret_file),
        "GOTRUE_EXTERNAL_EMAIL_ENABLED": flag(email.get("enable_signup", True)),
        "GOTRUE_EXTERNAL_PHONE_ENABLED": flag(sms.get("enable_signup", False)),
        "GOTRUE_SMS_AUTOCONFIRM": flag(not sms.get("enable_confirmations", False)),
        "GOTRUE_EXTERNAL_ANONYMOUS_USERS_ENABLED": flag(auth.get("enable_anonymous_sign_ins", False)),
        "GOTRUE_SECURITY_MANUAL_LINKING_ENABLED": flag(auth.get("enable_manual_linking", False)),
        "GOTRUE_SECURITY_REFRESH_TOKEN_ROTATION_ENABLED": flag(
            auth.get("enable_refresh_token_rotation", True)),
        "GOTRUE_SECURITY_REFRESH_TOKEN_REUSE_INTERVAL": auth.get("refresh_token_reuse_interval", 10),
        "GOTRUE_SECURITY_UPDATE_PASSWORD_REQUIRE_REAUTHENTICATION": flag(
            email.get("secure_password_change", False)),
        "GOTRUE_MAILER_AUTOCONFIRM": flag(not email.get("enable_confirmations", False)),
        "GOTRUE_MAILER_SECURE_EMAIL_CHANGE_ENABLED": flag(email.get("double_confirm_changes", True)),
        "GOTRUE_MAILER_OTP_LENGTH": email.get("otp_length", 6),
        "GOTRUE_MAILER_OTP_EXP": email.get("otp_expiry", 3600),
        "GOTRUE_SMTP_MAX_FREQUENCY": email.get("max_frequency", "1s"),
        "GOTRUE_MAILER_URLPATHS_INVITE": auth_url + "/verify",
        "GOTRUE_MAILER_URLPATHS_CONFIRMATION": auth_url + "/verify",
        "GOTRUE_MAILER_URLPATHS_RECOVERY": auth_url + "/verify",
        "GOTRUE_MAILER_URLPATHS_EMAIL_CHANGE": auth_url + "/verify",
        "GOTRUE_MFA_TOTP_ENROLL_ENABLED": flag(mfa.get("totp", {}).get("enroll_enabled", False)),
        "GOTRUE_MFA_TOTP_VERIFY_ENABLED": flag(mfa.get("totp", {}).get("verify_enabled", False)),
        "GOTRUE_MFA_PHONE_ENROLL_ENABLED": flag(mfa.get("phone", {}).get("enroll_enabled", False)),
        "GOTRUE_MFA_PHONE_VERIFY_ENABLED": flag(mfa.get("phone", {}).get("verify_enabled", False)),
        # The gateway hands on the caller's address here, as the platform's does.
        "GOTRUE_RATE_LIMIT_HEADER": "X-Forwarded-For",
        "GOTRUE_RATE_LIMIT_EMAIL_SENT": limits.get("email_sent", 30),
        "GOTRUE_RATE_LIMIT_TOKEN_REFRESH": limits.get("token_refresh", 150),
        "GOTRUE_RATE_LIMIT_OTP": limits.get("sign_in_sign_ups", 30),
        "GOTRUE_RATE_LIMIT_VERIFY": limits.get("token_verifications", 30),
        # Locally the mails go to the backend's relay, which writes them into the mailbox.
        "GOTRUE_SMTP_HOST": "127.0.0.1",
        "GOTRUE_SMTP_PORT": args.smtp_port,
        "GOTRUE_SMTP_USER": args.smtp_user,
        "GOTRUE_SMTP_PASS": secret(args.smtp_password_file),
        "GOTRUE_SMTP_ADMIN_EMAIL": "signin@vantoria.localhost",
        "GOTRUE_SMTP_SENDER_NAME": smtp.get("sender_name", ""),
        "GOTRUE_LOG_LEVEL": "info",
    }
    # The tests' clients all come from one address: they lift the limits per address.
    if args.sign_in_limit is not None:
        for name in ("GOTRUE_RATE_LIMIT_EMAIL_SENT", "GOTRUE_RATE_LIMIT_OTP",
                     "GOTRUE_RATE_LIMIT_VERIFY"):
            settings[name] = args.sign_in_limit
    if args.refresh_limit is not None:
        settings["GOTRUE_RATE_LIMIT_TOKEN_REFRESH"] = args.refresh_limit

    templates = pathlib.Path(config_path.parent, "templates").resolve()
    for kind, template in email.get("template", {}).items():
        name = kind.upper()
        if "subject" in template:
            settings[f"GOTRUE_MAILER_SUBJECTS_{name}"] = template["subject"]
        if "content_path" in template:
            # Served from the templates folder only, as the platform's tool serves them.
            path = (config_path.parent.parent / template["content_path"]).resolve()
            if path.parent != templates or not path.is_file():
                sys.exit(f"auth-env: template {path} is not a file in {templates}")
            settings[f"GOTRUE_MAILER_TEMPLATES_{name}"] = args.templates_url.rstrip("/") + "/" + path.name

    for name, value in settings.items():
        text = str(value)
        if re.search(r"[\n\r]", text):
            sys.exit(f"auth-env: {name} holds a line break")
        # Single quotes keep the value as it is (no expansion).
        if "'" in text:
            sys.exit(f"auth-env: {name} holds a single quote")
        print(f"{name}='{text}'")


if __name__ == "__main__":
    main()
