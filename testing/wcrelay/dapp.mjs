// The dapp side of the WalletConnect version 2 tests: the public dapp client
// on the loopback relay. Writes one JSON object per line on stdout, reads
// one command per line on stdin:
//   {"cmd":"connect"}            -> {"uri"} then {"approved": namespaces, "topic"} or {"rejected": error}
//   {"cmd":"request", "method", "params"} -> {"result", "verified"?} or {"error": {code, message}}
//   {"cmd":"reconnect"}          -> {"reconnected": true}: its relay connection
//                                   closed and opened again, as after a publish
//                                   that took too long on a busy machine
//   {"cmd":"disconnect"}         -> {"disconnected": topic}
// and reports {"deleted": topic, "reason"} when the wallet ends the session.
// Usage: node dapp.mjs <relay url> <node_modules folder>
import { createRequire } from "node:module";
import readline from "node:readline";
import path from "node:path";

const [relayUrl, modules] = process.argv.slice(2);
const require = createRequire(path.join(modules, "noop.js"));
const { SignClient } = require("@walletconnect/sign-client");
const { secp256k1 } = require("@noble/curves/secp256k1");
const { keccak_256 } = require("@noble/hashes/sha3");

const say = (o) => process.stdout.write(JSON.stringify(o) + "\n");
const hex = (b) => Buffer.from(b).toString("hex");

// The address that made a personal signature of the hex message.
function personalSigner(messageHex, signatureHex) {
  const message = Buffer.from(messageHex.replace(/^0x/, ""), "hex");
  const prefix = Buffer.from(`\x19Ethereum Signed Message:\n${message.length}`);
  const digest = keccak_256(Buffer.concat([prefix, message]));
  const sig = Buffer.from(signatureHex.replace(/^0x/, ""), "hex");
  const recovery = sig[64] >= 27 ? sig[64] - 27 : sig[64];
  const point = secp256k1.Signature.fromCompact(hex(sig.subarray(0, 64)))
    .addRecoveryBit(recovery)
    .recoverPublicKey(digest);
  const uncompressed = point.toRawBytes(false).subarray(1);
  return "0x" + hex(keccak_256(uncompressed).subarray(12));
}

// The client reaches its maker's servers on the internet unless told not
// to: its usage reports (telemetryEnabled) and its verify service, which it
// asks about every proposal it reads, its own included when the relay hands
// that back before the client has noted it as sent (on a busy machine). Its
// verify address cannot be pointed elsewhere (it takes only its maker's), so
// its verify step is off, as in the client's own test runs; the tests' dapp
// checks no wallet's origin.
const client = await SignClient.init({
  projectId: "loopback",
  relayUrl,
  telemetryEnabled: false,
  metadata: { name: "Loopback Dapp", description: "the tests' dapp", url: "https://dapp.example", icons: [] },
});
if (!("isDevEnv" in client.core.verify)) throw new Error("the dapp client's verify step can no longer be turned off");
client.core.verify.isDevEnv = true;
let session = null;
client.on("session_delete", ({ topic }) => say({ deleted: topic }));

const lines = readline.createInterface({ input: process.stdin });
for await (const line of lines) {
  const command = JSON.parse(line);
  try {
    if (command.cmd === "connect") {
      const { uri, approval } = await client.connect({
        optionalNamespaces: {
          eip155: {
            chains: ["eip155:56"],
            methods: ["personal_sign", "eth_sendTransaction"],
            events: ["chainChanged", "accountsChanged"],
          },
        },
      });
      say({ uri });
      approval().then(
        (s) => {
          session = s;
          say({ approved: s.namespaces, topic: s.topic, peer: s.peer.metadata });
        },
        (e) => say({ rejected: { code: e.code, message: e.message } }),
      );
    } else if (command.cmd === "request") {
      const [family, reference, account] = session.namespaces.eip155.accounts[0].split(":");
      const params = JSON.parse(JSON.stringify(command.params).replaceAll("$account", account));
      client
        .request({ topic: session.topic, chainId: `${family}:${reference}`, request: { method: command.method, params } })
        .then(
          (result) => {
            const out = { result };
            if (command.method === "personal_sign")
              out.verified = personalSigner(params[0], result).toLowerCase() === account.toLowerCase();
            say(out);
          },
          (e) => say({ error: { code: e.code, message: e.message } }),
        );
    } else if (command.cmd === "reconnect") {
      await client.core.relayer.restartTransport();
      say({ reconnected: true });
    } else if (command.cmd === "disconnect") {
      await client.disconnect({ topic: session.topic, reason: { code: 6000, message: "dapp left" } });
      say({ disconnected: session.topic });
    }
  } catch (e) {
    say({ failure: String(e && e.message ? e.message : e) });
  }
}
process.exit(0);
