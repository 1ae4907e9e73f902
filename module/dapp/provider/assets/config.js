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
    var c = lib.core('CALLBACK', function (request) {
      if (request.name === 'wallet_requestPermissions') {
        c.sendResponse(request.id, null);
        return;
      }
      window.postMessage({ tolvanaHandler: handlerName, body: JSON.stringify(request) }, '*');
    });
    var ethereum = new lib.Ethereum(config.ethereum);
    var solana = new lib.Solana(config.solana);
    c.registerProviders([ethereum, solana]);

    lib.ethereum = ethereum;
    lib.solana = solana;
    lib.documentId = c.documentId;
    lib.isNimbo = true;
    lib.request = ethereum.request.bind(ethereum);
    lib.send = ethereum.send.bind(ethereum);
    lib.on = ethereum.on.bind(ethereum);
    lib.off = ethereum.off.bind(ethereum);
    window.ethereum = ethereum;
    window.solana = solana;

    var info = Object.freeze({
      uuid: lib.randomUUID(),
      name: 'Nimbo Wallet',
      icon: 'data:image/svg+xml;base64,PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciIHZpZXdCb3g9IjAgMCAzMiAzMiI+PGNpcmNsZSBjeD0iMTYiIGN5PSIxNiIgcj0iMTYiIGZpbGw9IiMwOTc4RkUiLz48L3N2Zz4=',
      rdns: 'app.nimbo.wallet'
    });
    function announce() {
      window.dispatchEvent(new CustomEvent('eip6963:announceProvider',
        { detail: Object.freeze({ info: info, provider: ethereum }) }));
    }
    announce();
    window.addEventListener('eip6963:requestProvider', announce);
    setTimeout(function () { ethereum.emit('connect', { chainId: ethereum.getChainId() }); }, 0);
  } catch (error) {
    console.log('Error web3Provider: ' + error);
  }
})();
