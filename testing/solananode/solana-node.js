#!/usr/bin/env node
// A loopback Solana node for chain tests: a real Solana runtime (litesvm)
// behind the JSON-RPC methods the wallet calls. Prints
// "Listening on 127.0.0.1:<port>" once it serves. Methods named "test_*"
// set the ledger up and inject faults; they are not part of the node API.
// With "--state FILE" the ledger is kept in that file from one run to the
// next: every account the node was asked to set up or a transaction named,
// the transactions it ran and its slot, written after each change.
'use strict';

const fs = require('fs');
const http = require('http');
const { LiteSVM } = require('litesvm');
const kit = require('@solana/kit');
const { findAssociatedTokenPda, TOKEN_PROGRAM_ADDRESS } = require('@solana-program/token');

const METADATA_PROGRAM = 'metaqbxxUerdq28cj1RbAWkYQm3ybzjb6a8bt518x1s';
const LAMPORTS_PER_SIGNATURE = 5000n;

const svm = new LiteSVM();
const addressCodec = kit.getAddressCodec();
const base58 = kit.getBase58Codec();
let slot = 1n;
svm.warpToSlot(slot);

// signature -> { slot, fee, err, blockTime, accountKeys, preBalances, postBalances }
const history = new Map();
// Addresses of the accounts the ledger keeps (the runtime's own programs come with it).
const kept = new Set();
const stateAt = process.argv.indexOf('--state');
const stateFile = stateAt > 0 ? process.argv[stateAt + 1] : null;
// method -> [{ status, message, count }]
const faults = new Map();
let priorityFees = [];

class RpcError extends Error {
  constructor(code, message) {
    super(message);
    this.code = code;
  }
}

const context = () => ({ slot: Number(slot) });
const b64 = (bytes) => Buffer.from(bytes).toString('base64');

function u64le(value) {
  const out = Buffer.alloc(8);
  out.writeBigUInt64LE(BigInt(value));
  return out;
}

function accountJson(account) {
  return {
    data: [b64(account.data), 'base64'],
    executable: account.executable,
    lamports: Number(account.lamports),
    owner: account.programAddress,
    rentEpoch: 0,
    space: account.data.length,
  };
}

function readAccount(address) {
  const account = svm.getAccount(kit.address(address));
  return account.exists ? account : null;
}

function putAccount(address, data, owner, lamports) {
  kept.add(String(address));
  svm.setAccount({
    address: kit.address(address),
    lamports: kit.lamports(lamports ?? svm.minimumBalanceForRentExemption(BigInt(data.length))),
    data: new Uint8Array(data),
    programAddress: kit.address(owner),
    executable: false,
  });
}

function mintData(decimals, supply, authority) {
  const data = Buffer.alloc(82);
  data.writeUInt32LE(1, 0);
  Buffer.from(addressCodec.encode(kit.address(authority))).copy(data, 4);
  data.writeBigUInt64LE(BigInt(supply), 36);
  data.writeUInt8(decimals, 44);
  data.writeUInt8(1, 45);
  return data;
}

function tokenAccountData(mint, owner, amount) {
  const data = Buffer.alloc(165);
  Buffer.from(addressCodec.encode(kit.address(mint))).copy(data, 0);
  Buffer.from(addressCodec.encode(kit.address(owner))).copy(data, 32);
  data.writeBigUInt64LE(BigInt(amount), 64);
  data.writeUInt8(1, 108); // initialized
  return data;
}

function borshString(text, padded) {
  const bytes = Buffer.alloc(padded);
  Buffer.from(text, 'utf8').copy(bytes);
  const length = Buffer.alloc(4);
  length.writeUInt32LE(padded);
  return Buffer.concat([length, bytes]);
}

async function metadataAddress(mint) {
  const [pda] = await kit.getProgramDerivedAddress({
    programAddress: kit.address(METADATA_PROGRAM),
    seeds: [Buffer.from('metadata'), addressCodec.encode(kit.address(METADATA_PROGRAM)), addressCodec.encode(kit.address(mint))],
  });
  return pda;
}

function tokenAccountsOf(owner, filter) {
  const out = [];
  for (const entry of svm.getProgramAccounts(TOKEN_PROGRAM_ADDRESS)) {
    const data = Buffer.from(entry.data);
    if (data.length !== 165) continue;
    if (addressCodec.decode(data.subarray(32, 64)) !== owner) continue;
    if (filter.mint && addressCodec.decode(data.subarray(0, 32)) !== filter.mint) continue;
    if (filter.programId && filter.programId !== TOKEN_PROGRAM_ADDRESS) continue;
    out.push({ pubkey: entry.address, account: accountJson(entry) });
  }
  out.sort((a, b) => (a.pubkey < b.pubkey ? -1 : a.pubkey > b.pubkey ? 1 : 0));
  return out;
}

// Where the message starts and where its blockhash sits in a wire transaction.
function layout(bytes) {
  let at = 0;
  const compact = () => {
    let value = 0, shift = 0;
    for (;;) {
      const b = bytes[at++];
      value |= (b & 0x7f) << shift;
      if (!(b & 0x80)) return value;
      shift += 7;
    }
  };
  const signatures = compact();
  const sigStart = at;
  at += 64 * signatures;
  const message = at;
  const versioned = (bytes[at] & 0x80) !== 0;
  if (versioned) at += 1;
  const header = bytes[at];
  at += 3;
  const keys = compact();
  const feePayer = addressCodec.decode(bytes.subarray(at, at + 32));
  const accountKeys = [];
  for (let i = 0; i < keys; ++i) accountKeys.push(addressCodec.decode(bytes.subarray(at + 32 * i, at + 32 * i + 32)));
  at += 32 * keys;
  const blockhash = at;
  at += 32;
  const instructions = [];
  const count = compact();
  for (let i = 0; i < count && at < bytes.length; ++i) {
    const program = accountKeys[bytes[at++]];
    const accounts = compact();
    at += accounts;
    const length = compact();
    instructions.push({ program, data: Buffer.from(bytes.subarray(at, at + length)) });
    at += length;
  }
  return { signatures, sigStart, message, versioned, blockhash, requiredSignatures: header, feePayer, accountKeys, instructions };
}

// What the runtime charges: 5000 lamports a signature and the priority fee,
// the compute unit price (micro-lamports) times the unit limit (200000 an
// instruction unless set, at most 1.4 million), rounded up.
const COMPUTE_BUDGET = 'ComputeBudget111111111111111111111111111111';
function feeOf(shape) {
  let price = 0n, limit = null, others = 0;
  for (const { program, data } of shape.instructions) {
    if (program !== COMPUTE_BUDGET) { ++others; continue; }
    if (data[0] === 2 && data.length >= 5) limit = BigInt(data.readUInt32LE(1));
    if (data[0] === 3 && data.length >= 9) price = data.readBigUInt64LE(1);
  }
  if (limit === null) limit = BigInt(Math.min(200000 * others, 1400000));
  const priority = (price * limit + 999999n) / 1000000n;
  return LAMPORTS_PER_SIGNATURE * BigInt(shape.requiredSignatures) + priority;
}

function decodeWire(text, encoding) {
  if (typeof text !== 'string') throw new RpcError(-32602, 'invalid transaction');
  try {
    return encoding === 'base64' ? new Uint8Array(Buffer.from(text, 'base64')) : new Uint8Array(base58.encode(text));
  } catch (e) {
    throw new RpcError(-32602, 'failed to deserialize transaction: ' + e.message);
  }
}

function errText(failed) {
  try {
    return String(failed.toString());
  } catch (e) {
    return 'transaction failed';
  }
}

function run(bytes, simulate) {
  const inner = svm.inner;
  const { versioned } = layout(bytes);
  if (simulate)
    return versioned ? inner.simulateVersionedTransaction(bytes) : inner.simulateLegacyTransaction(bytes);
  return versioned ? inner.sendVersionedTransaction(bytes) : inner.sendLegacyTransaction(bytes);
}

function isFailure(result) {
  return typeof result.err === 'function';
}

function saveState() {
  if (!stateFile) return;
  const accounts = [];
  for (const address of kept) {
    const account = readAccount(address);
    if (!account || account.executable) continue;
    accounts.push({ address, lamports: String(account.lamports), data: b64(account.data), owner: account.programAddress });
  }
  const transactions = [...history].map(([signature, e]) => ({
    signature, slot: String(e.slot), fee: String(e.fee), err: e.err, blockTime: e.blockTime,
    accountKeys: e.accountKeys, preBalances: e.preBalances.map(String), postBalances: e.postBalances.map(String),
  }));
  const temporary = stateFile + '.new';
  fs.writeFileSync(temporary, JSON.stringify({ slot: String(slot), accounts, transactions }));
  fs.renameSync(temporary, stateFile);
}

function loadState() {
  if (!stateFile || !fs.existsSync(stateFile)) return;
  const state = JSON.parse(fs.readFileSync(stateFile, 'utf8'));
  slot = BigInt(state.slot);
  svm.warpToSlot(slot);
  for (const a of state.accounts) {
    kept.add(a.address);
    svm.setAccount({
      address: kit.address(a.address),
      lamports: kit.lamports(BigInt(a.lamports)),
      data: new Uint8Array(Buffer.from(a.data, 'base64')),
      programAddress: kit.address(a.owner),
      executable: false,
    });
  }
  for (const t of state.transactions)
    history.set(t.signature, {
      slot: BigInt(t.slot), fee: BigInt(t.fee), err: t.err, blockTime: t.blockTime, accountKeys: t.accountKeys,
      preBalances: t.preBalances.map(BigInt), postBalances: t.postBalances.map(BigInt),
    });
}

const balanceOf = (address) => svm.getBalance(kit.address(address)) ?? 0n;

const methods = {
  getLatestBlockhash: () => ({ context: context(), value: { blockhash: svm.latestBlockhash(), lastValidBlockHeight: Number(slot) + 150 } }),

  getBalance: ([address]) => ({ context: context(), value: Number(svm.getBalance(kit.address(address)) ?? 0n) }),

  getAccountInfo: ([address]) => {
    const account = readAccount(address);
    return { context: context(), value: account ? accountJson(account) : null };
  },

  getTokenAccountsByOwner: ([owner, filter]) => {
    if (!filter || (!filter.mint && !filter.programId)) throw new RpcError(-32602, 'Invalid params: missing filter');
    return { context: context(), value: tokenAccountsOf(owner, filter) };
  },

  getFeeForMessage: ([message]) => {
    const bytes = Buffer.from(message, 'base64');
    const required = (bytes[0] & 0x80) ? bytes[1] : bytes[0];
    return { context: context(), value: Number(LAMPORTS_PER_SIGNATURE) * required };
  },

  getRecentPrioritizationFees: () => priorityFees.map((fee, i) => ({ slot: Number(slot) - priorityFees.length + i + 1, prioritizationFee: fee })),

  simulateTransaction: ([text, config = {}]) => {
    const bytes = decodeWire(text, config.encoding);
    const shape = layout(bytes);
    if (config.replaceRecentBlockhash)
      bytes.set(addressCodec.encode(kit.address(svm.latestBlockhash())), shape.blockhash);
    const verify = config.sigVerify === true;
    svm.withSigverify(verify);
    let result;
    try {
      result = run(bytes, true);
    } finally {
      svm.withSigverify(true);
    }
    if (isFailure(result))
      return { context: context(), value: { err: errText(result.err()), logs: result.meta().logs(), unitsConsumed: Number(result.meta().computeUnitsConsumed()), accounts: null, returnData: null } };
    const meta = result.meta();
    return { context: context(), value: { err: null, logs: meta.logs(), unitsConsumed: Number(meta.computeUnitsConsumed()), accounts: null, returnData: null } };
  },

  sendTransaction: ([text, config = {}]) => {
    const bytes = decodeWire(text, config.encoding);
    const shape = layout(bytes);
    const signature = base58.decode(bytes.subarray(shape.sigStart, shape.sigStart + 64));
    const preBalances = shape.accountKeys.map(balanceOf);
    const result = run(bytes, false);
    if (isFailure(result))
      throw new RpcError(-32002, 'Transaction simulation failed: ' + errText(result.err()));
    const postBalances = shape.accountKeys.map(balanceOf);
    for (const key of shape.accountKeys) kept.add(key);
    // Every accepted transaction is a block of its own, after the last one
    // the node reported, so that the next one gets a fresh blockhash.
    slot += 1n;
    history.set(signature, {
      slot, fee: feeOf(shape), err: null, blockTime: Math.floor(Date.now() / 1000), accountKeys: shape.accountKeys,
      preBalances, postBalances,
    });
    svm.warpToSlot(slot);
    svm.expireBlockhash();
    saveState();
    return signature;
  },

  getSlot: () => Number(slot),

  // The runtime has no forks: what it ran is final.
  getSignatureStatuses: ([signatures]) => ({
    context: context(),
    value: (signatures ?? []).map((signature) => {
      const entry = history.get(signature);
      return entry ? { slot: Number(entry.slot), confirmations: null, err: entry.err, confirmationStatus: 'finalized' } : null;
    }),
  }),

  getTransaction: ([signature]) => {
    const entry = history.get(signature);
    if (!entry) return null;
    return {
      slot: Number(entry.slot),
      blockTime: entry.blockTime,
      meta: { err: entry.err, fee: Number(entry.fee), preBalances: entry.preBalances.map(Number), postBalances: entry.postBalances.map(Number) },
      transaction: { signatures: [signature], message: { accountKeys: entry.accountKeys } },
    };
  },

  // The transactions that named the address, newest first, as a node lists them.
  getSignaturesForAddress: ([address, config = {}]) => {
    const limit = Math.min(Math.max(Number(config.limit ?? 1000), 1), 1000);
    const named = [...history].filter(([, e]) => e.accountKeys.includes(address)).reverse();
    let from = 0;
    if (config.before) {
      const at = named.findIndex(([signature]) => signature === config.before);
      from = at < 0 ? named.length : at + 1;
    }
    const out = [];
    for (const [signature, e] of named.slice(from)) {
      if (signature === config.until || out.length >= limit) break;
      out.push({ signature, slot: Number(e.slot), err: e.err, memo: null, blockTime: e.blockTime, confirmationStatus: 'finalized' });
    }
    return out;
  },

  // Ledger setup for the tests.
  test_airdrop: ([address, lamports]) => {
    const result = svm.airdrop(kit.address(address), kit.lamports(BigInt(lamports)));
    if (!result || isFailure(result)) throw new RpcError(-32000, 'airdrop failed');
    kept.add(String(address));
    saveState();
    return true;
  },
  test_createMint: async ([mint, decimals, authority, name, symbol]) => {
    putAccount(mint, mintData(decimals, 0, authority), TOKEN_PROGRAM_ADDRESS);
    if (name !== undefined && name !== null) {
      const data = Buffer.concat([Buffer.from([4]), addressCodec.encode(kit.address(authority)), addressCodec.encode(kit.address(mint)),
        borshString(name, 32), borshString(symbol ?? '', 10), borshString('', 200)]);
      putAccount(await metadataAddress(mint), data, METADATA_PROGRAM);
    }
    saveState();
    return true;
  },
  // Raw mint data, to test odd mints.
  test_setMintData: ([mint, base64Data]) => {
    putAccount(mint, Buffer.from(base64Data, 'base64'), TOKEN_PROGRAM_ADDRESS);
    saveState();
    return true;
  },
  // Gives owner an associated token account of mint holding amount; answers its address.
  test_mintTo: async ([mint, owner, amount]) => {
    const [account] = await findAssociatedTokenPda({ mint: kit.address(mint), owner: kit.address(owner), tokenProgram: TOKEN_PROGRAM_ADDRESS });
    putAccount(account, tokenAccountData(mint, owner, amount), TOKEN_PROGRAM_ADDRESS);
    saveState();
    return account;
  },
  test_associatedTokenAddress: async ([mint, owner]) => {
    const [account] = await findAssociatedTokenPda({ mint: kit.address(mint), owner: kit.address(owner), tokenProgram: TOKEN_PROGRAM_ADDRESS });
    return account;
  },
  test_setPriorityFees: ([fees]) => {
    priorityFees = fees;
    return true;
  },
  // The next `count` calls of method answer HTTP `status` (an error answer when status is 200).
  test_fail: ([method, status, message, count]) => {
    faults.set(method, { status, message, count });
    return true;
  },
  test_requests: ([method]) => requestCounts.get(method) ?? 0,
};

const requestCounts = new Map();

async function handle(request) {
  const { method, params = [], id = null } = request;
  if (!method.startsWith('test_')) requestCounts.set(method, (requestCounts.get(method) ?? 0) + 1);
  const fault = faults.get(method);
  if (fault && fault.count > 0) {
    fault.count -= 1;
    if (fault.status !== 200) return { status: fault.status, body: fault.message };
    return { status: 200, body: JSON.stringify({ jsonrpc: '2.0', id, error: { code: -32005, message: fault.message } }) };
  }
  const fn = methods[method];
  if (!fn) return { status: 200, body: JSON.stringify({ jsonrpc: '2.0', id, error: { code: -32601, message: 'Method not found' } }) };
  try {
    const result = await fn(params);
    return { status: 200, body: JSON.stringify({ jsonrpc: '2.0', id, result }) };
  } catch (e) {
    const code = e instanceof RpcError ? e.code : -32603;
    return { status: 200, body: JSON.stringify({ jsonrpc: '2.0', id, error: { code, message: String(e.message || e) } }) };
  }
}

try {
  loadState();
} catch (e) {
  process.stderr.write(`the kept ledger in ${stateFile} could not be read: ${e.message}\n`);
  process.exit(2);
}

const server = http.createServer((req, res) => {
  const chunks = [];
  req.on('data', (chunk) => chunks.push(chunk));
  req.on('end', async () => {
    let answer;
    try {
      answer = await handle(JSON.parse(Buffer.concat(chunks).toString('utf8')));
    } catch (e) {
      answer = { status: 200, body: JSON.stringify({ jsonrpc: '2.0', id: null, error: { code: -32700, message: 'Parse error' } }) };
    }
    res.writeHead(answer.status, { 'Content-Type': 'application/json' });
    res.end(answer.body);
  });
});

server.listen(0, '127.0.0.1', () => {
  process.stdout.write(`Listening on 127.0.0.1:${server.address().port}\n`);
});
// The test that started us is gone when its pipe closes.
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
