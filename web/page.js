// The page around the game: its command line from the address (?args=), files fetched before it starts (?fetch=),
// the progress store on the browser's storage (IDBFS, or memory with ?store=memory or when storage is blocked), the
// loading bar, the messages, audio started on the first touch, and window.paintrunner for tests and tools.
(function () {
  var status = {
    loaded: false, firstFrameMs: null, frames: 0, scene: '', panel: '', paused: false, exited: false,
    exitCode: null, error: null, storage: 'idbfs', synced: 0,
    readFile: function (path) { return FS.readFile(path, { encoding: 'utf8' }); }
  };
  window.paintrunner = status;

  var DATA_DIR = '/data';
  var query = new URLSearchParams(window.location.search);
  var args = [];
  // Words apart by spaces; a word in double quotes may hold spaces (--scene "Level 3").
  query.getAll('args').forEach(function (a) {
    var re = /"([^"]*)"|(\S+)/g, m;
    while ((m = re.exec(a)) !== null) args.push(m[1] !== undefined ? m[1] : m[2]);
  });
  var fetches = query.getAll('fetch').map(function (entry) {
    // URL:PATH, the URL same-origin (a path on this server); PATH in the game's file system.
    var at = entry.lastIndexOf(':');
    return at > 0 ? { url: entry.slice(0, at), path: entry.slice(at + 1) } : { url: entry, path: '' };
  });
  var headless = args.indexOf('--headless') >= 0 && args.indexOf('--screenshot') < 0;

  function message(text, notice) {
    var box = document.getElementById('message');
    box.textContent = text;
    box.className = notice ? 'notice' : '';
    box.style.display = 'block';
    if (!notice) status.error = text;
    // The stage below it shrank: the game sizes its canvas again.
    window.dispatchEvent(new Event('resize'));
  }
  function hideLoading() {
    var loading = document.getElementById('loading');
    if (loading) loading.style.display = 'none';
  }
  function stopLoading(text) {
    message(text);
    hideLoading();
  }
  var MEMORY_TEXT = 'Storage is not available here: your progress is kept in memory only and is lost when this page ' +
    'closes.';

  Module.arguments = args;
  Module.noInitialRun = true;
  Module.preRun = Module.preRun || [];
  Module.print = function (text) { console.log(text); };
  var lastError = '';
  Module.printErr = function (text) { lastError = text; console.error(text); };

  Module.setStatus = function (text) {
    // The content package's download: "Downloading data... (loaded/total)".
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m) document.getElementById('loading-fill').style.width = (100 * Number(m[1]) / Number(m[2])) + '%';
  };

  // The content package failing to load reaches us as an error thrown by its loader.
  window.addEventListener('error', function (event) {
    var text = String(event.message || '');
    if (!status.loaded && /NetworkError|\.data|Not Found/.test(text)) {
      stopLoading('The game\'s content could not be loaded (' + text.replace(/^Uncaught Error: /, '') + '). ' +
        'Check the connection and reload the page; your progress is kept.');
    }
  });

  Module.preRun.push(function () {
    ENV.XDG_DATA_HOME = DATA_DIR;
    FS.mkdir(DATA_DIR);
    var useStorage = query.get('store') !== 'memory';
    if (useStorage) {
      try {
        if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no indexedDB');
        FS.mount(IDBFS, {}, DATA_DIR);
      } catch (e) {
        useStorage = false;
      }
    }
    if (useStorage) {
      addRunDependency('paintrunner-store');
      FS.syncfs(true, function (err) {
        if (err) {
          // Blocked storage (a private window, a policy): the game runs on the in-memory folder.
          try { FS.unmount(DATA_DIR); } catch (e) { /* never mounted */ }
          status.storage = 'memory';
          message(MEMORY_TEXT);
        }
        removeRunDependency('paintrunner-store');
      });
    } else {
      status.storage = 'memory';
      message(MEMORY_TEXT);
    }
    fetches.forEach(function (f, i) {
      var id = 'paintrunner-fetch-' + i;
      addRunDependency(id);
      fetch(f.url, { cache: 'no-store' }).then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      }).then(function (data) {
        var dir = f.path.slice(0, f.path.lastIndexOf('/'));
        if (dir) FS.mkdirTree(dir);
        FS.writeFile(f.path, new Uint8Array(data));
        removeRunDependency(id);
      }).catch(function (e) {
        stopLoading('?fetch=' + f.url + ':' + f.path + ' could not be fetched: ' + e.message);
      });
    });
  });

  Module.onRuntimeInitialized = function () {
    if (status.error && status.storage !== 'memory') return;
    // The content package must be the one this page was built with: a stale cached one is refused before any of
    // the stored progress is touched.
    var packaged = '';
    try { packaged = FS.readFile('/content/build-id', { encoding: 'utf8' }).trim(); } catch (e) { packaged = ''; }
    if (packaged !== Module.paintrunnerBuildId) {
      stopLoading('The game\'s content is from another version (' + (packaged.slice(0, 12) || 'unreadable') +
        ', this page needs ' + String(Module.paintrunnerBuildId).slice(0, 12) + '). Reload the page to get the ' +
        'matching files; your progress is kept.');
      return;
    }
    if (!headless && !document.createElement('canvas').getContext('webgl2')) {
      stopLoading('This browser has no WebGL2, which the game needs to draw. Try a current browser, or turn on ' +
        'hardware acceleration; your progress is kept.');
      return;
    }
    hideLoading();
    status.loaded = true;
    callMain(args);
  };

  // The runtime giving up: before the start that is a program that cannot be fetched or does not fit this page (a
  // stale cached copy of one of the two), which would otherwise leave the page on its loading bar for good.
  Module.onAbort = function (what) {
    var text = String(what || lastError || 'no reason given').replace(/^Aborted\((.*)\)$/, '$1');
    if (!status.loaded) {
      stopLoading('The game could not start (' + text + '). Reload the page to get matching files; your progress ' +
        'is kept.');
    } else if (!status.error) {
      message('The game stopped: ' + text);
    }
  };

  // Hooks the game calls (WebMainLoop).
  Module.paintrunnerStatus = function (frames, scene, panel, paused) {
    if (status.firstFrameMs === null && frames > 0) status.firstFrameMs = performance.now();
    status.frames = frames;
    status.scene = scene;
    status.panel = panel;
    status.paused = paused;
  };
  Module.paintrunnerExit = function (code) {
    status.exited = true;
    status.exitCode = code;
    if (code !== 0 && !status.error) message('The game stopped (exit code ' + code + ')' + (lastError ? ': ' + lastError : '.'));
  };
  var syncing = false, syncAgain = false;
  Module.paintrunnerSync = function () {
    if (status.storage !== 'idbfs') return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('Saving the progress to the browser\'s storage failed: ' + err);
      else status.synced++;
      if (syncAgain) { syncAgain = false; Module.paintrunnerSync(); }
    });
  };

  // Browsers start audio only after a gesture: resume the game's audio contexts on the first touch, click or key.
  function resumeAudio() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
      if (ctx && ctx.state === 'suspended') ctx.resume();
    }
  }
  ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, true);
  });
})();
