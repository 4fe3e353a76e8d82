# A small SMB2 server for the tests: share C$ on the given folder, user korv with password
# secret, on the given loopback address and a free port, which it prints once it listens.
import sys

from impacket import smbserver
from impacket.ntlm import compute_lmhash, compute_nthash

host, folder = sys.argv[1], sys.argv[2]
server = smbserver.SimpleSMBServer(listenAddress=host, listenPort=0)
server.addShare("C$", folder, "")
server.setSMB2Support(True)
server.setSMBChallenge("")
server.addCredential("korv", 0, compute_lmhash("secret"), compute_nthash("secret"))
port = server._SimpleSMBServer__server.server_address[1]
print("READY", port, flush=True)
server.start()
