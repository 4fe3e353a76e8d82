# A small SFTP server for the tests: user korv, password secret, the given folder as its root,
# on the given loopback address and a free port, which it prints once it listens. The host key
# is read from keyfile, or made (ed25519) and written there when the file does not exist.
import asyncio
import os
import sys

import asyncssh

host, root, keyfile = sys.argv[1], sys.argv[2], sys.argv[3]


class Server(asyncssh.SSHServer):
    def begin_auth(self, username):
        return True

    def password_auth_supported(self):
        return True

    def validate_password(self, username, password):
        return username == "korv" and password == "secret"


def sftp(chan):
    return asyncssh.SFTPServer(chan, chroot=root)


async def main():
    if os.path.exists(keyfile):
        key = asyncssh.read_private_key(keyfile)
    else:
        key = asyncssh.generate_private_key("ssh-ed25519")
        key.write_private_key(keyfile)
    server = await asyncssh.listen(host, 0, server_host_keys=[key], server_factory=Server,
                                   sftp_factory=sftp, allow_scp=False)
    print("READY", server.sockets[0].getsockname()[1], flush=True)
    await asyncio.Future()


asyncio.run(main())
