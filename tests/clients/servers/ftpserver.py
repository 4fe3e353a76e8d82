# A small FTP server for the tests: user korv, password secret, rooted at the given folder,
# on the given loopback address and a free port, which it prints once it listens.
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

host, root = sys.argv[1], sys.argv[2]
auth = DummyAuthorizer()
auth.add_user("korv", "secret", root, perm="elr")
handler = FTPHandler
handler.authorizer = auth
server = FTPServer((host, 0), handler)
print("READY", server.socket.getsockname()[1], flush=True)
server.serve_forever()
