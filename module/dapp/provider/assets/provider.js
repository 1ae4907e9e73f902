// The wallet's web3 provider library, injected into every dapp page before
// the page's own scripts. It defines window.nimbowallet with the provider
// core (requests numbered and settled by the app) and the provider classes;
// the configuration script (config.js) builds and publishes the providers
// (ethereum, solana, cosmos and TON with its TON Connect bridge).
(function () {
  'use strict';
  if (window.nimbowallet && window.nimbowallet.core) return;

  function randomUUID() {
    if (window.crypto && typeof window.crypto.randomUUID === 'function') return window.crypto.randomUUID();
    var b = new Uint8Array(16);
    window.crypto.getRandomValues(b);
    b[6] = (b[6] & 0x0f) | 0x40;
    b[8] = (b[8] & 0x3f) | 0x80;
    var h = Array.prototype.map.call(b, function (x) { return (x + 0x100).toString(16).slice(1); }).join('');
    return h.slice(0, 8) + '-' + h.slice(8, 12) + '-' + h.slice(12, 16) + '-' + h.slice(16, 20) + '-' + h.slice(20);
  }

  // EIP-1193 errors: 4001 the user refused a sheet, 4100 another account,
  // 4200 not supported, 4900 no EVM network, 4902 an unknown chain, -32602
  // invalid parameters, -32603 internal. The app names the code with each error.
  function providerError(message, code, data) {
    var error = new Error(message);
    error.code = typeof code === 'number' ? code : -32603;
    if (data !== undefined) error.data = data;
    return error;
  }

  function Emitter() { this._listeners = {}; }
  Emitter.prototype.on = function (event, listener) {
    (this._listeners[event] = this._listeners[event] || []).push(listener);
    return this;
  };
  Emitter.prototype.addListener = Emitter.prototype.on;
  Emitter.prototype.once = function (event, listener) {
    var self = this;
    function once() { self.off(event, once); listener.apply(null, arguments); }
    return this.on(event, once);
  };
  Emitter.prototype.off = function (event, listener) {
    var list = this._listeners[event] || [];
    var at = list.indexOf(listener);
    if (at >= 0) list.splice(at, 1);
    return this;
  };
  Emitter.prototype.removeListener = Emitter.prototype.off;
  Emitter.prototype.removeAllListeners = function (event) {
    if (event === undefined) this._listeners = {}; else delete this._listeners[event];
    return this;
  };
  Emitter.prototype.listenerCount = function (event) { return (this._listeners[event] || []).length; };
  Emitter.prototype.emit = function (event) {
    var args = Array.prototype.slice.call(arguments, 1);
    (this._listeners[event] || []).slice().forEach(function (listener) {
      try { listener.apply(null, args); } catch (e) { console.error(e); }
    });
    return true;
  };

  // The core numbers each request, hands it to `callback` and keeps its
  // promise until the app settles it with sendResponse or sendError.
  function core(strategy, callback) {
    var pending = {};
    var next = 1;
    var documentId = randomUUID();
    var c = {
      strategy: strategy,
      documentId: documentId,
      providers: {},
      registerProviders: function (list) {
        list.forEach(function (provider) {
          c.providers[provider.providerNetwork] = provider;
          provider._core = c;
          provider.sendResponse = c.sendResponse.bind(c);
          provider.sendError = c.sendError.bind(c);
        });
      },
      request: function (network, name, params) {
        var id = next++;
        return new Promise(function (resolve, reject) {
          pending[id] = { resolve: resolve, reject: reject };
          try {
            callback({ id: id, name: name, network: network, params: params === undefined ? {} : params,
              documentId: documentId });
          } catch (e) {
            delete pending[id];
            reject(e);
          }
        });
      },
      sendResponse: function (id, result) {
        var p = pending[id];
        if (!p) return;
        delete pending[id];
        p.resolve(result);
      },
      sendError: function (id, message, code) {
        var p = pending[id];
        if (!p) return;
        delete pending[id];
        p.reject(providerError(String(message), code));
      }
    };
    return c;
  }

  function isAddress(value) { return typeof value === 'string' && /^0x[0-9a-fA-F]{40}$/.test(value); }

  function utf8Hex(text) {
    var bytes = new TextEncoder().encode(text);
    return '0x' + Array.prototype.map.call(bytes, function (x) { return (x + 0x100).toString(16).slice(1); }).join('');
  }

  // "0x" and whole bytes of hex digits. One scan for a character that is not
  // a digit: a repeated group would backtrack, and run out of stack on megabytes.
  function isHexData(value) {
    return value.length % 2 === 0 && value.slice(0, 2) === '0x' && !/[^0-9a-fA-F]/.test(value.slice(2));
  }

  function hexOf(value) {
    if (typeof value !== 'string') return value;
    return isHexData(value) ? value : utf8Hex(value);
  }

  // Past this many characters a request is more than the wallet signs or
  // shows (a message of 128 KiB, a transaction's data of as much).
  var maxRequestChars = 300 * 1024;
  function tooLong(params) {
    try {
      var text = JSON.stringify(params);
      return typeof text === 'string' && text.length > maxRequestChars;
    } catch (e) {
      // Too deep or cyclic to write out: more than any request the wallet serves.
      return true;
    }
  }
  function tooLongError() {
    return providerError('invalid params: the request is longer than 300 KiB', -32602);
  }

  function chainIdText(value) {
    var text = String(value === undefined || value === null || value === '' ? '1' : value);
    var number = /^0x/i.test(text) ? parseInt(text.slice(2), 16) : parseInt(text, 10);
    if (!isFinite(number)) number = 1;
    return '0x' + number.toString(16);
  }

  function EthereumProvider(config) {
    Emitter.call(this);
    this.providerNetwork = 'ethereum';
    this.isNimbo = true;
    this._rpcId = 0;
    this.address = '';
    this.selectedAddress = null;
    this.setConfig({ ethereum: config || {} });
  }
  EthereumProvider.prototype = Object.create(Emitter.prototype);
  EthereumProvider.prototype.constructor = EthereumProvider;

  EthereumProvider.prototype.setChainId = function (chainId) {
    this.chainId = chainIdText(chainId);
    this.networkVersion = String(parseInt(this.chainId.slice(2), 16));
  };
  EthereumProvider.prototype.getChainId = function () { return this.chainId; };
  EthereumProvider.prototype.getNetworkVersion = function () { return this.networkVersion; };
  EthereumProvider.prototype.setAddress = function (address) {
    // Kept as the wallet gave it (checksummed), so that every answer names
    // the account in one form; a change of case alone is no new account.
    var next = address || '';
    var changed = next.toLowerCase() !== (this.address || '').toLowerCase();
    this.address = next;
    this.selectedAddress = next || null;
    if (changed) this.emit('accountsChanged', next ? [next] : []);
  };
  EthereumProvider.prototype.getAddress = function () { return this.address; };
  EthereumProvider.prototype.setRPCUrl = function (url) { if (url) this.rpcUrl = url; };
  EthereumProvider.prototype.setConfig = function (config) {
    var ethereum = (config && config.ethereum) || {};
    this.setChainId(ethereum.chainId);
    // An empty address keeps the one the site was given when it connected.
    if (ethereum.address) this.setAddress(ethereum.address);
    if (ethereum.rpcUrl) this.rpcUrl = ethereum.rpcUrl;
  };
  EthereumProvider.prototype.emitChainChanged = function (chainId) {
    this.setChainId(chainId);
    this.emit('chainChanged', this.chainId);
    this.emit('networkChanged', parseInt(this.chainId.slice(2), 16));
  };
  EthereumProvider.prototype.isConnected = function () { return true; };

  EthereumProvider.prototype._ask = function (name, params) {
    if (!this._core) return Promise.reject(providerError('provider not ready', -32603));
    return this._core.request(this.providerNetwork, name, params);
  };

  // Reads go to the chain's node as they are.
  EthereumProvider.prototype._rpc = function (method, params) {
    if (!this.rpcUrl) return Promise.reject(providerError('no node for ' + method, 4200));
    var body = { jsonrpc: '2.0', id: ++this._rpcId, method: method, params: params || [] };
    return fetch(this.rpcUrl, { method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body) })
      .then(function (response) { return response.json(); })
      .then(function (reply) {
        if (reply.error) throw providerError(reply.error.message, reply.error.code, reply.error.data);
        return reply.result;
      });
  };

  EthereumProvider.prototype.request = function (args) {
    var self = this;
    if (!args || typeof args !== 'object' || typeof args.method !== 'string')
      return Promise.reject(providerError('invalid request', -32600));
    var params = args.params === undefined ? [] : args.params;
    // Refused before any of it is read.
    if (tooLong(params)) return Promise.reject(tooLongError());
    var list = Array.isArray(params) ? params : [params];
    switch (args.method) {
      case 'eth_chainId':
        return Promise.resolve(this.chainId);
      case 'net_version':
        return Promise.resolve(this.networkVersion);
      case 'eth_accounts':
        if (this.address) return Promise.resolve([this.address]);
        return this._ask('eth_accounts', {}).then(function (accounts) {
          if (accounts && accounts[0]) self.setAddress(accounts[0]);
          return accounts || [];
        });
      case 'eth_coinbase':
        return this.request({ method: 'eth_accounts' }).then(function (a) { return a[0] || null; });
      case 'eth_requestAccounts':
        return this._ask('requestAccounts', {}).then(function (accounts) {
          if (accounts && accounts[0]) self.setAddress(accounts[0]);
          return accounts;
        });
      case 'personal_sign': {
        var first = isAddress(list[0]) && !isAddress(list[1]);
        var signing = { data: hexOf(first ? list[1] : list[0]) };
        var named = first ? list[0] : list[1];
        if (named !== undefined && named !== null) signing.address = named;
        return this._ask('signPersonalMessage', signing);
      }
      case 'eth_sign':
        return this._ask('signMessage', { data: list[1] });
      case 'eth_signTypedData':
      case 'eth_signTypedData_v3':
      case 'eth_signTypedData_v4': {
        var addressFirst = isAddress(list[0]);
        var typed = addressFirst ? list[1] : list[0];
        var account = addressFirst ? list[0] : list[1];
        var version = { eth_signTypedData: 'V1', eth_signTypedData_v3: 'V3', eth_signTypedData_v4: 'V4' }[args.method];
        var request = { raw: typeof typed === 'string' ? typed : JSON.stringify(typed), version: version };
        if (account !== undefined && account !== null) request.address = account;
        return this._ask('signTypedMessage', request);
      }
      case 'personal_ecRecover':
        return this._ask('ecRecover', { message: hexOf(list[0]), signature: list[1] });
      case 'eth_sendTransaction':
        return this._ask('signTransaction', list[0] || {});
      case 'wallet_switchEthereumChain':
        return this._ask('switchEthereumChain', params);
      case 'wallet_addEthereumChain':
        return this._ask('addEthereumChain', params);
      case 'wallet_watchAsset':
        return this._ask('watchAsset', Array.isArray(params) ? params[0] : params);
      case 'wallet_requestPermissions':
        return this._ask('wallet_requestPermissions', params);
      case 'eth_signTransaction':
      case 'eth_sendRawTransaction':
        if (args.method === 'eth_signTransaction') return Promise.reject(providerError('not supported', 4200));
        return this._rpc(args.method, list);
      default:
        return this._rpc(args.method, list);
    }
  };

  EthereumProvider.prototype.enable = function () { return this.request({ method: 'eth_requestAccounts' }); };

  // The older call forms: send(method, params), send(payload, callback), sendAsync(payload, callback).
  EthereumProvider.prototype.sendAsync = function (payload, callback) {
    var self = this;
    if (Array.isArray(payload)) {
      Promise.all(payload.map(function (p) { return self._settled(p); }))
        .then(function (replies) { callback(null, replies); });
      return;
    }
    this._settled(payload).then(function (reply) { callback(reply.error || null, reply); });
  };
  EthereumProvider.prototype._settled = function (payload) {
    return this.request(payload).then(
      function (result) { return { jsonrpc: '2.0', id: payload.id, result: result }; },
      function (error) { return { jsonrpc: '2.0', id: payload.id, error: { code: error.code, message: error.message } }; });
  };
  EthereumProvider.prototype.send = function (methodOrPayload, paramsOrCallback) {
    if (typeof methodOrPayload === 'string')
      return this.request({ method: methodOrPayload, params: paramsOrCallback });
    if (typeof paramsOrCallback === 'function') return this.sendAsync(methodOrPayload, paramsOrCallback);
    var payload = methodOrPayload || {};
    if (payload.method === 'eth_accounts') return { jsonrpc: '2.0', id: payload.id, result: this.address ? [this.address] : [] };
    if (payload.method === 'eth_chainId') return { jsonrpc: '2.0', id: payload.id, result: this.chainId };
    if (payload.method === 'net_version') return { jsonrpc: '2.0', id: payload.id, result: this.networkVersion };
    return this.request(payload);
  };

  function bytesToHex(bytes) {
    return '0x' + Array.prototype.map.call(bytes, function (x) { return (x + 0x100).toString(16).slice(1); }).join('');
  }
  function hexToBytes(hex) {
    var text = String(hex).replace(/^0x/, '');
    var out = new Uint8Array(text.length / 2);
    for (var i = 0; i < out.length; i++) out[i] = parseInt(text.substr(i * 2, 2), 16);
    return out;
  }

  // The Solana provider: connect, message signing and raw transaction signing.
  function SolanaProvider(config) {
    Emitter.call(this);
    this.providerNetwork = 'solana';
    this.isNimbo = true;
    this.cluster = (config && config.cluster) || '';
    this.publicKey = null;
    this.isConnected = false;
  }
  SolanaProvider.prototype = Object.create(Emitter.prototype);
  SolanaProvider.prototype.constructor = SolanaProvider;
  SolanaProvider.prototype._ask = EthereumProvider.prototype._ask;
  SolanaProvider.prototype.connect = function () {
    var self = this;
    return this._ask('requestAccounts', {}).then(function (accounts) {
      var key = accounts && accounts[0];
      self.publicKey = { toString: function () { return key; }, toBase58: function () { return key; } };
      self.isConnected = true;
      self.emit('connect', self.publicKey);
      return { publicKey: self.publicKey };
    });
  };
  SolanaProvider.prototype.disconnect = function () {
    this.publicKey = null;
    this.isConnected = false;
    this.emit('disconnect');
    return Promise.resolve();
  };
  SolanaProvider.prototype.signMessage = function (message) {
    var self = this;
    if (typeof message === 'string' && message.length > maxRequestChars) return Promise.reject(tooLongError());
    var data = typeof message === 'string' ? hexOf(message) : bytesToHex(message);
    return this._ask('signMessage', { data: data }).then(function (signature) {
      return { signature: hexToBytes(signature), publicKey: self.publicKey };
    });
  };
  SolanaProvider.prototype.signRawTransaction = function (data) {
    return this._ask('signRawTransaction', { data: data });
  };
  SolanaProvider.prototype.request = function (args) {
    var method = args && args.method;
    if (method === 'connect') return this.connect();
    if (method === 'disconnect') return this.disconnect();
    if (method === 'signMessage') return this.signMessage(args.params && args.params.message);
    return Promise.reject(providerError('not supported', 4200));
  };

  // The class of a provider of one network: an emitter whose requests go to the core.
  function networkProvider(network) {
    function Provider() {
      Emitter.call(this);
      this.providerNetwork = network;
      this.isNimbo = true;
    }
    Provider.prototype = Object.create(Emitter.prototype);
    Provider.prototype.constructor = Provider;
    Provider.prototype._ask = EthereumProvider.prototype._ask;
    return Provider;
  }

  // The cosmos provider in the extension's shape dapps look for: keys,
  // amino and direct signing, offline signers. Signing requests are settled
  // with {signature, signed} (see the configuration script).
  var CosmosProvider = networkProvider('cosmos');
  CosmosProvider.prototype.enable = function () { return Promise.resolve(); };
  CosmosProvider.prototype.getKey = function (chainId) {
    return this._ask('requestAccounts', { chainId: chainId }).then(function (accounts) {
      var address = (accounts && accounts[0]) || '';
      return { name: '', algo: 'secp256k1', pubKey: new Uint8Array(0), address: new Uint8Array(0),
        bech32Address: address, isNanoLedger: false };
    });
  };
  CosmosProvider.prototype._sign = function (name, chainId, signer, signDoc, mode) {
    return this._ask(name, { chainId: chainId, signer: signer, sign_doc: signDoc, mode: mode })
      .then(function (result) { return typeof result === 'string' ? JSON.parse(result) : result; });
  };
  CosmosProvider.prototype.signAmino = function (chainId, signer, signDoc) {
    return this._sign('signTransaction', chainId, signer, signDoc, 'amino');
  };
  CosmosProvider.prototype.signDirect = function (chainId, signer, signDoc) {
    return this._sign('signTransaction', chainId, signer, signDoc, 'direct');
  };
  CosmosProvider.prototype.signArbitrary = function (chainId, signer, data) {
    return this._sign('signMessage', chainId, signer, data, 'arbitrary');
  };
  CosmosProvider.prototype.sendTx = function (chainId, tx, mode) {
    return this._ask('sendTransaction', { chainId: chainId, tx: tx, mode: mode });
  };
  CosmosProvider.prototype.experimentalSuggestChain = function () {
    return Promise.reject(providerError('not supported', 4200));
  };
  CosmosProvider.prototype.getOfflineSigner = function (chainId) {
    var self = this;
    return {
      chainId: chainId,
      getAccounts: function () {
        return self.getKey(chainId).then(function (key) {
          return [{ address: key.bech32Address, algo: key.algo, pubkey: key.pubKey }];
        });
      },
      signAmino: function (signer, signDoc) { return self.signAmino(chainId, signer, signDoc); },
      signDirect: function (signer, signDoc) { return self.signDirect(chainId, signer, signDoc); }
    };
  };
  CosmosProvider.prototype.getOfflineSignerOnlyAmino = CosmosProvider.prototype.getOfflineSigner;
  CosmosProvider.prototype.getOfflineSignerAuto = function (chainId) {
    return Promise.resolve(this.getOfflineSigner(chainId));
  };

  // The TON provider: requests by method name, and events for the bridge.
  var TonProvider = networkProvider('ton');
  TonProvider.prototype.send = function (method, params) { return this._ask(method, params); };
  TonProvider.prototype.request = function (args) {
    if (!args || typeof args.method !== 'string') return Promise.reject(providerError('invalid request', -32600));
    return this._ask(args.method, args.params);
  };

  // The TON Connect bridge a wallet browser offers dapps (protocol version 2):
  // connect, restoreConnection, send and listen over the TON provider.
  function tonBridge(description, provider) {
    var listeners = [];
    var nextEventId = 1;
    function codeOf(error) { return error && error.message === 'user cancel' ? 300 : 0; }
    function emit(event) {
      listeners.slice().forEach(function (listener) {
        try { listener(event); } catch (e) { console.error(e); }
      });
      return event;
    }
    function connectEvent(items) {
      return { event: 'connect', id: nextEventId++,
        payload: { items: items || [], device: description.deviceInfo } };
    }
    function connectError(error) {
      return { event: 'connect_error', id: nextEventId++,
        payload: { code: codeOf(error), message: String((error && error.message) || error) } };
    }
    provider.on('disconnect', function () { emit({ event: 'disconnect', id: nextEventId++, payload: {} }); });
    return {
      deviceInfo: description.deviceInfo,
      walletInfo: description.walletInfo,
      protocolVersion: description.deviceInfo.maxProtocolVersion,
      isWalletBrowser: description.isWalletBrowser,
      connect: function (protocolVersion, message) {
        return provider.send('tonConnect_connect', { protocolVersion: protocolVersion, message: message })
          .then(function (items) { return emit(connectEvent(items)); },
            function (error) { return emit(connectError(error)); });
      },
      restoreConnection: function () {
        return provider.send('tonConnect_reconnect', {})
          .then(function (items) { return emit(connectEvent(items)); },
            function (error) { return emit(connectError(error)); });
      },
      send: function (message) {
        var id = message && message.id;
        return provider.send(message && message.method, message && message.params)
          .then(function (result) { return { id: id, result: result }; },
            function (error) { return { id: id, error: { code: codeOf(error), message: String(error.message) } }; });
      },
      listen: function (callback) {
        listeners.push(callback);
        return function () {
          var at = listeners.indexOf(callback);
          if (at >= 0) listeners.splice(at, 1);
        };
      }
    };
  }

  window.nimbowallet = {
    core: core,
    Ethereum: EthereumProvider,
    Solana: SolanaProvider,
    Cosmos: CosmosProvider,
    Ton: TonProvider,
    tonBridge: tonBridge,
    randomUUID: randomUUID,
    maxRequestChars: maxRequestChars
  };
})();
