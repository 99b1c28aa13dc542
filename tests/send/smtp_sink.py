"""SMTP server for the tests, built on aiosmtpd.

Keeps every message's raw bytes in a folder and logs every command it
reads, with whether the connection was encrypted at that point.

Run as: /usr/bin/python3 smtp_sink.py FOLDER PORT [--starttls CERT KEY] [--login USER PASSWORD]

--starttls  offers STARTTLS (not required, so a client that skips it is seen)
--login     requires this user and password before MAIL; AUTH is offered
            also without encryption, so a client that sends it in clear is seen

The aiosmtpd command line cannot take an authenticator nor log the commands,
hence this runner. A recipient whose address contains "rechazo" is refused.
Files in FOLDER: NNNN.eml (message), NNNN.sobre (envelope), comandos (log).
"""
import argparse
import asyncio
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Sink:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if "rechazo" in address:
            return "550 5.1.1 Buzon inexistente"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "%04d" % self.count)
        with open(base + ".tmp", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".sobre", "w", encoding="utf-8") as f:
            f.write(envelope.mail_from + "\n" + "\n".join(envelope.rcpt_tos) + "\n")
        os.rename(base + ".tmp", base + ".eml")
        return "250 Recibido"


class RecordingSMTP(SMTP):
    """Logs each known command as "cifrado|claro COMMAND arg" before running it."""

    def __init__(self, handler, log_path, **kwargs):
        super().__init__(handler, **kwargs)
        self._log_path = log_path
        self._smtp_methods = {name: self._recorded(name, method) for name, method in self._smtp_methods.items()}

    def _recorded(self, name, method):
        async def run(arg):
            state = "cifrado" if self._tls_protocol is not None else "claro"
            with open(self._log_path, "a", encoding="utf-8") as log:
                log.write("%s %s%s\n" % (state, name, "" if arg is None else " " + arg))
            return await method(arg)

        return run


def authenticator(user, password):
    def check(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login == user and auth_data.password == password
        return AuthResult(success=ok, handled=False)

    return check


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("port", type=int)
    parser.add_argument("--starttls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--login", nargs=2, metavar=("USER", "PASSWORD"))
    args = parser.parse_args()

    options = {}
    if args.starttls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(*args.starttls)
        options["tls_context"] = context
        options["require_starttls"] = False
    if args.login:
        options["authenticator"] = authenticator(os.fsencode(args.login[0]), os.fsencode(args.login[1]))
        options["auth_required"] = True
        options["auth_require_tls"] = False

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    handler = Sink(args.folder)
    log_path = os.path.join(args.folder, "comandos")
    server = loop.run_until_complete(
        loop.create_server(
            lambda: RecordingSMTP(handler, log_path, loop=loop, hostname="sink.test", **options),
            host="127.0.0.1",
            port=args.port,
        )
    )
    print("listo", flush=True)
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    import warnings

    warnings.simplefilter("ignore")  # AUTH offered in clear on purpose
    sys.exit(main())
