// The provider configuration of one page: the wallet address it may see, the
// chain id and the node address. Run at document start after provider.js, and
// again in an open page after a chain switch; the app puts the values in as a
// JSON literal in place of the marker below.
(function () {
  try {
    var values = __NIMBO_CONFIG__;
    var config = {
      ethereum: { address: values.address, chainId: values.chainId, rpcUrl: values.rpcUrl },
      solana: { cluster: values.cluster }
    };
    var lib = window.nimbowallet;
    if (lib.ethereum) {
      // Already set up in this document: the same providers take the new values.
      var before = lib.ethereum.getChainId();
      lib.ethereum.setConfig(config);
      if (lib.ethereum.getChainId() !== before) lib.ethereum.emitChainChanged(values.chainId);
      return;
    }
    var handlerName = 'nimbo';
    var icon = 'data:image/svg+xml;base64,PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciIHZpZXdCb3g9IjAgMCAzMiAzMiI+PGNpcmNsZSBjeD0iMTYiIGN5PSIxNiIgcj0iMTYiIGZpbGw9IiMwOTc4RkUiLz48L3N2Zz4=';
    // The cosmos signing requests waiting for their answer, by id.
    var cosmosSigning = {};
    // A request longer than what the wallet signs or shows is refused here,
    // and its megabytes never reach the app.
    var maxRequestChars = lib.maxRequestChars;
    var c = lib.core('CALLBACK', function (request) {
      if (request.name === 'wallet_requestPermissions') {
        c.sendResponse(request.id, null);
        return;
      }
      var body = JSON.stringify(request);
      if (body.length > maxRequestChars) {
        c.sendError(request.id, 'invalid params: the request is longer than 300 KiB', -32602);
        return;
      }
      if (request.network === 'cosmos' && (request.name === 'signTransaction' || request.name === 'signMessage'))
        cosmosSigning[request.id] = request;
      window.postMessage({ tolvanaHandler: handlerName, body: body }, '*');
    });
    var ethereum = new lib.Ethereum(config.ethereum);
    var solana = new lib.Solana(config.solana);
    var cosmos = new lib.Cosmos();
    var ton = new lib.Ton();

    var tonConnect = {
      deviceInfo: {
        platform: 'ios',
        appName: 'trustwalletTon',
        appVersion: '1.0.0',
        maxProtocolVersion: 2,
        features: ['SendTransaction', { name: 'SendTransaction', maxMessages: 4 }]
      },
      walletInfo: { name: 'Nimbo Wallet', image: icon, about_url: '' },
      isWalletBrowser: true
    };
    var tonBridge = lib.tonBridge(tonConnect, ton);

    c.registerProviders([ethereum, solana, cosmos, ton]);

    // A cosmos signature is answered as the signature and the document it signed.
    cosmos.sendResponse = function (id, params) {
      var pending = cosmosSigning[id];
      var response = params;
      if (pending) {
        delete cosmosSigning[id];
        response = JSON.stringify({ signature: JSON.parse(params)[0], signed: (pending.params || {}).sign_doc });
      }
      c.sendResponse(id, response);
    };
    cosmos.sendError = function (id, message, code) {
      delete cosmosSigning[id];
      c.sendError(id, message, code);
    };
    // It stands in for the browser extension cosmos dapps look for.
    cosmos.mode = 'extension';
    cosmos.providerNetwork = 'cosmos';
    cosmos.isKeplr = true;
    cosmos.version = '0.12.106';
    cosmos.enable = function () { };

    lib.ethereum = ethereum;
    lib.solana = solana;
    lib.cosmos = cosmos;
    lib.TrustCosmos = cosmos;
    lib.ton = ton;
    lib.documentId = c.documentId;
    window.trustwalletTon = { tonconnect: tonBridge, provider: ton };
    window.ton = ton;
    window.ethereum = ethereum;
    window.solana = solana;
    window.chrome = Object.assign(window.chrome || {}, { webstore: {} });
    window.keplr = cosmos;
    window.getOfflineSigner = function (chainId) { return cosmos.getOfflineSigner(chainId); };
    window.getOfflineSignerOnlyAmino = function (chainId) { return cosmos.getOfflineSigner(chainId); };
    window.getOfflineSignerAuto = function (chainId) { return cosmos.getOfflineSigner(chainId); };

    // The library's object answers as the wallet itself: its marks, the
    // ethereum provider's calls, and the provider's live chain, network and
    // address in place of its own; anything else it holds as it is.
    lib.isNimbo = true;
    lib.isNimboWallet = true;
    lib.request = ethereum.request.bind(ethereum);
    lib.send = ethereum.send.bind(ethereum);
    lib.on = ethereum.on.bind(ethereum);
    lib.off = ethereum.off.bind(ethereum);
    var enable = ethereum.enable.bind(ethereum);
    var fromProvider = {
      chainId: function () { return ethereum.getChainId(); },
      networkVersion: function () { return ethereum.getNetworkVersion(); },
      address: function () { return ethereum.getAddress(); },
      enable: function () { return enable; },
      send: function () { return lib.send; }
    };
    var wallet = new Proxy(lib, {
      get: function (target, property, receiver) {
        if (Object.prototype.hasOwnProperty.call(fromProvider, property)) return fromProvider[property]();
        return Reflect.get(target, property, receiver);
      }
    });
    window.nimbowallet = wallet;
    window.nimboWallet = wallet;

    var info = Object.freeze({
      uuid: lib.randomUUID(),
      name: 'Nimbo Wallet',
      icon: icon,
      rdns: 'app.nimbo.wallet'
    });
    function announce() {
      window.dispatchEvent(new CustomEvent('eip6963:announceProvider',
        { detail: Object.freeze({ info: info, provider: ethereum }) }));
    }
    announce();
    // Announced, the provider holds the configured address (an empty one keeps its own).
    if (config.ethereum.address) ethereum.setAddress(config.ethereum.address);
    window.addEventListener('eip6963:requestProvider', announce);
    setTimeout(function () { ethereum.emit('connect', { chainId: ethereum.getChainId() }); }, 0);
  } catch (error) {
    console.log('Error web3Provider: ' + error);
  }
})();
