// The page around the simulator: it draws the frames the simulator hands
// over onto the canvas (once per browser frame, whole-factor scaling), keeps
// the saves in the browser (IndexedDB) and lists them for download, opens
// .sub files from the disk after the simulator has read them, takes
// screenshots, goes full screen, and shows every failure in words. With
// ?keys=NAME.keys&steps=N[&scenario=NAME] it runs the key script on the
// virtual clock and sets window.bathysimTrace and window.bathysimDone
// (&trace=no leaves the trace out, for timing long runs). &pace=N sets the
// real-time fast run's steps per second (400; 0: back to back).
// &record=1 records the dive from its start into the file store
// (dive-DATE.keys, listed for download); ?replay=NAME.keys[&speed=X] plays a
// recording kept in the file store until a key takes over (a .keys file
// opened or dropped onto the page is kept there and played).
// &trace=yes in real time sets window.bathysimTrace when the dive ends.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const keysUrl = params.get('keys');
  const scenario = params.get('scenario') || '';
  const virtualRun = keysUrl !== null;
  const replayName = params.get('replay');
  const recording = !virtualRun && params.get('record') === '1';

  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const context = canvas.getContext('2d');
  const image = context.createImageData(640, 480);
  const words = new Uint32Array(image.data.buffer);
  const messageBox = document.getElementById('message');

  function showMessage(text, note) {
    messageBox.textContent = text;
    messageBox.className = note ? 'note' : '';
    messageBox.hidden = false;
    fit();
  }

  // --- the canvas ---

  let statusTimer = 0;
  let framePointer = 0;
  let frameScheduled = false;

  // Each pixel byte's colour (its low four bits) as one opaque RGBA word:
  // ImageData keeps R, G, B, A in that order in memory, so on the
  // little-endian machines that run browsers the word reads 0xAABBGGRR.
  // Filled from the simulator's own palette once its runtime is up.
  const colours = new Uint32Array(256);

  function readPalette() {
    const first = Module._bathysim_palette() >> 2;
    const palette = Module.HEAPU32.subarray(first, first + 16);
    for (let k = 0; k < 256; ++k) {
      const rgb = palette[k & 15];
      colours[k] = (0xFF000000 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16) & 0xFF) >>> 0;
    }
  }

  function draw() {
    const pixels = Module.HEAPU8;
    for (let i = 0; i < 640 * 480; ++i) words[i] = colours[pixels[framePointer + i]];
    context.putImageData(image, 0, 0);
  }

  function fit() {
    const full = document.fullscreenElement === stage;
    const width = full ? screen.width : window.innerWidth;
    const height = full ? screen.height
                        : window.innerHeight - stage.getBoundingClientRect().top - window.scrollY;
    const factor = Math.max(1, Math.floor(Math.min(width / 640, height / 480)));
    canvas.style.width = 640 * factor + 'px';
    canvas.style.height = 480 * factor + 'px';
    stage.style.minHeight = full ? '' : 480 * factor + 'px';
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(e => showMessage('Full screen is not available: ' + e.message));
    canvas.focus();
  }

  // --- files ---

  function download(name, bytes, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: type}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  function listSaves() {
    const list = document.getElementById('saves');
    list.textContent = '';
    for (const name of FS.readdir('/saves').filter(n => n !== '.' && n !== '..').sort()) {
      if (!FS.isFile(FS.stat('/saves/' + name).mode)) continue;
      const link = document.createElement('a');
      link.href = '#';
      link.textContent = name;
      link.title = 'download ' + name;
      link.addEventListener('click', event => {
        event.preventDefault();
        download(name, FS.readFile('/saves/' + name), 'text/plain');
      });
      list.appendChild(link);
    }
    if (!list.firstChild) list.textContent = 'none yet';
  }

  // Writes the page's file store out to IndexedDB.
  function persist() {
    FS.syncfs(false, error => {
      if (error) showMessage('The saved files could not be kept in the browser: ' + error);
      listSaves();
      listScenarios();
    });
  }

  function isScenario(path) {
    const text = new TextDecoder().decode(FS.readFile(path));
    return text.split(/\r\n|\r|\n/, 1)[0].includes(',');
  }

  function listScenarios() {
    const select = document.getElementById('scenario');
    const chosen = select.value || scenario || 'setup';
    select.textContent = '';
    const names = new Set();
    for (const dir of ['/share/bathysim', '/saves']) {
      for (const file of FS.readdir(dir)) {
        if (!file.toLowerCase().endsWith('.sub') || !isScenario(dir + '/' + file)) continue;
        names.add(file.slice(0, -4));
      }
    }
    for (const name of [...names].sort()) {
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name === 'setup' ? 'setup (the default sea)' : name;
      select.appendChild(option);
    }
    select.value = names.has(chosen) ? chosen : 'setup';
  }

  async function openFiles(files) {
    const opened = [];
    const refused = [];
    for (const file of files) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      FS.writeFile('/tmp/opened.sub', bytes);
      const problem = call('bathysim_check_file', '/tmp/opened.sub', file.name);
      FS.unlink('/tmp/opened.sub');
      if (problem) {
        refused.push(file.name + ' is not opened: ' + problem);
      } else {
        FS.writeFile('/saves/' + file.name, bytes);
        opened.push(file.name);
      }
    }
    persist();
    if (refused.length) showMessage(refused.join('\n'));
    else if (opened.length) showMessage('Opened ' + opened.join(', ') + ': choose it and Start.', true);
    canvas.focus();
  }

  // Keeps a recording in the file store and plays it.
  async function replayFile(file) {
    const name = file.name.replace(/[^A-Za-z0-9._-]/g, '_');
    FS.writeFile('/saves/' + name, new Uint8Array(await file.arrayBuffer()));
    FS.syncfs(false, () => {
      location.search = '?replay=' + encodeURIComponent(name);
    });
  }

  function openDropped(files) {
    const keys = files.filter(f => f.name.toLowerCase().endsWith('.keys'));
    const others = files.filter(f => !f.name.toLowerCase().endsWith('.keys'));
    if (keys.length) {
      replayFile(keys[0]).catch(error => showMessage('The recording was not opened: ' + error.message));
    } else if (others.length) {
      openFiles(others).catch(error => showMessage('The files were not opened: ' + error.message));
    }
  }

  function stamp() {
    const now = new Date();
    const pad = n => String(n).padStart(2, '0');
    return now.getFullYear() + '-' + pad(now.getMonth() + 1) + '-' + pad(now.getDate()) + '-' +
           pad(now.getHours()) + pad(now.getMinutes()) + pad(now.getSeconds());
  }

  function screenshot() {
    const problem = call('bathysim_screenshot', '/tmp/screenshot.png');
    if (problem) {
      showMessage('The screenshot was not taken: ' + problem);
      return;
    }
    download('bathysim-' + stamp() + '.png', FS.readFile('/tmp/screenshot.png'), 'image/png');
    canvas.focus();
  }

  // --- the simulator ---

  // Calls the simulator's exported function `name` with string arguments
  // and returns its string result. A direct call: the simulator is asleep
  // in its wait when the page calls, and ccall would take the call for one
  // that starts waiting itself.
  function call(name, ...strings) {
    const pointers = strings.map(text => allocateUTF8(text));
    try {
      return UTF8ToString(Module['_' + name](...pointers));
    } finally {
      for (const pointer of pointers) _free(pointer);
    }
  }

  const args = [];
  if (virtualRun) args.push('--keys', '/keys.txt', '--steps', params.get('steps') || '0');
  if (params.get('trace') !== null) args.push('--trace', params.get('trace'));
  if (scenario) args.push('--scenario', scenario);
  if (!virtualRun && replayName) args.push('--replay', '/saves/' + replayName);
  if (!virtualRun && params.get('speed') !== null) args.push('--speed', params.get('speed'));
  if (recording) args.push('--record', '/saves/dive-' + stamp() + '.keys');
  if (params.get('pace') !== null) args.push('--pace', params.get('pace'));

  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [function () {
      FS.mkdir('/saves');
      FS.mount(IDBFS, {}, '/saves');
      addRunDependency('saves');
      FS.syncfs(true, error => {
        if (error) showMessage('The saved files could not be read from the browser: ' + error);
        removeRunDependency('saves');
      });
      if (virtualRun) {
        addRunDependency('keys');
        fetch(keysUrl)
          .then(response => {
            if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
            return response.text();
          })
          .then(text => {
            FS.writeFile('/keys.txt', text);
            removeRunDependency('keys');
          })
          .catch(error => showMessage('The key script ' + keysUrl + ' cannot be fetched: ' + error.message));
      }
    }],
    onRuntimeInitialized: function () {
      readPalette();
      document.getElementById('card').textContent = call('bathysim_key_card');
      listSaves();
      listScenarios();
      fit();
      canvas.focus();
      // The recording goes out to the browser as it grows.
      if (recording) {
        setTimeout(persist, 200);
        setInterval(persist, 5000);
      }
    },
    onAbort: function (what) {
      showMessage('The simulator stopped: ' + what);
    },
    bathysimShowFrame: function (pointer) {
      framePointer = pointer;
      if (frameScheduled) return;
      frameScheduled = true;
      requestAnimationFrame(() => {
        frameScheduled = false;
        draw();
      });
    },
    bathysimFailure: function (message) {
      showMessage(message);
    },
    bathysimEnded: function () {
      if (recording) persist();
      if (!virtualRun) showMessage('The dive has ended. Choose a scenario and Start for another.', true);
    },
    bathysimVirtualRunDone: function (trace, runMs) {
      draw();
      window.bathysimRunMs = runMs;
      window.bathysimTrace = trace;
      window.bathysimDone = true;
    },
    bathysimScreenshot: screenshot,
    bathysimToggleFullscreen: toggleFullscreen,
    bathysimCall: call,
    // "paused", "fast run" or "" (and passing notes such as "saved
    // mysave.sub" for a few seconds), in the title as the window shows them.
    bathysimStatus: function (text, passing) {
      clearTimeout(statusTimer);
      document.title = text ? 'bathysim - ' + text : 'bathysim';
      if (passing) statusTimer = setTimeout(() => { document.title = 'bathysim'; }, 3000);
    },
  };

  window.addEventListener('error', event => showMessage('The page failed: ' + event.message));
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', () => { fit(); canvas.focus(); });
  canvas.addEventListener('click', () => canvas.focus());
  // A save ends with Enter; the file store goes out to the browser soon after.
  canvas.addEventListener('keydown', event => {
    if (event.key === 'Enter') {
      setTimeout(persist, 500);
      setTimeout(persist, 2000);
    }
  });
  // Start, and the record switch, begin the chosen dive afresh; with the
  // switch on it is recorded from its start.
  const recordSwitch = document.getElementById('record');
  recordSwitch.checked = recording;
  function start() {
    const name = document.getElementById('scenario').value;
    const go = () => {
      location.search = '?scenario=' + encodeURIComponent(name) + (recordSwitch.checked ? '&record=1' : '');
    };
    if (recording && typeof FS !== 'undefined') FS.syncfs(false, go);
    else go();
  }
  document.getElementById('start').addEventListener('click', start);
  recordSwitch.addEventListener('change', start);
  document.getElementById('open-keys').addEventListener('change', event => {
    if (event.target.files.length) openDropped([...event.target.files]);
    event.target.value = '';
  });
  document.addEventListener('dragover', event => event.preventDefault());
  document.addEventListener('drop', event => {
    event.preventDefault();
    openDropped([...event.dataTransfer.files]);
  });
  document.getElementById('open').addEventListener('change', event => {
    openFiles([...event.target.files]).catch(error => showMessage('The files were not opened: ' + error.message));
    event.target.value = '';
  });
  document.getElementById('screenshot').addEventListener('click', screenshot);
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  fit();
})();
