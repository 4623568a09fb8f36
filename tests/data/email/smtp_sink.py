"""A local SMTP server for the mail tests.

Listens on 127.0.0.1 (a free port, printed on the first line of stdout) and
stores every message it receives in OUT/NNN/: envelope.txt (sender, then one
recipient a line), subject.txt, body.txt, attachments/<name>, raw.eml and a
"done" marker written last. Ends when its stdin closes.
"""
import asyncio
import email
import email.policy
import os
import sys

from aiosmtpd.smtp import SMTP

OUT = sys.argv[1]


class Sink:
    def __init__(self):
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        folder = os.path.join(OUT, "%03d" % self.count)
        self.count += 1
        os.makedirs(os.path.join(folder, "attachments"))
        raw = envelope.original_content or envelope.content
        with open(os.path.join(folder, "raw.eml"), "wb") as f:
            f.write(raw)
        with open(os.path.join(folder, "envelope.txt"), "w") as f:
            f.write("\n".join([envelope.mail_from] + list(envelope.rcpt_tos)))
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        with open(os.path.join(folder, "subject.txt"), "w", encoding="utf-8") as f:
            f.write(str(msg["subject"]))
        body = msg.get_body(("plain",))
        with open(os.path.join(folder, "body.txt"), "w", encoding="utf-8", newline="") as f:
            f.write(body.get_content() if body is not None else "")
        for part in msg.iter_attachments():
            name = os.path.basename(part.get_filename())
            with open(os.path.join(folder, "attachments", name), "wb") as f:
                f.write(part.get_payload(decode=True))
        open(os.path.join(folder, "done"), "w").close()
        return "250 OK"


async def main():
    loop = asyncio.get_running_loop()
    sink = Sink()
    server = await loop.create_server(lambda: SMTP(sink), host="127.0.0.1", port=0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()


asyncio.run(main())
