// The page around the simulator: it draws the frames the simulator hands
// over onto the canvas (once per browser frame, whole-factor scaling), keeps
// the saves in the browser (IndexedDB) and lists them for download, opens
// .sub files from the disk after the simulator has read them, takes
// screenshots, goes full screen, and shows every failure in words beside
// the panel (under it on narrow screens) until what it was about is over (a
// new dive, a new file, its dismiss button or Esc on it). The panel takes
// every key while it has the focus but the card's page key, which moves the
// focus out to the page's buttons. Opened files never hide a shipped one: a file
// named like one is kept under a name of its own. With
// ?keys=NAME.keys&steps=N[&scenario=NAME] it runs the key script on the
// virtual clock and sets window.bathysimTrace, window.bathysimStatus (the
// program's exit status) and window.bathysimDone, failures included (their
// message in window.bathysimFailure and on the canvas) (&trace=no leaves the trace out, for timing long runs; &audio=1 sets
// window.bathysimAudio to the run's sound as the WAV file bathysim-run
// --audio writes). &pace=N sets the
// real-time fast run's steps per second (400; 0: back to back).
// &record=1 records the dive from its start into the file store
// (dive-DATE.keys, listed for download); ?replay=NAME.keys[&speed=X] plays a
// recording kept in the file store (a .keys file opened or dropped onto the
// page is kept there and played) with its debrief under the panel: a
// timeline to go to any step, play and pause at a speed, the dive's depth
// profile with its events, and "take over" (or a key on the panel) to dive
// on from the step shown; &at=N opens it paused at step N.
// &trace=yes in real time sets window.bathysimTrace when the dive ends (a
// recording's: the steps after it was taken over).
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const keysUrl = params.get('keys');
  const scenario = params.get('scenario') || '';
  let virtualRun = keysUrl !== null;
  const replayName = params.get('replay');
  let recording = !virtualRun && params.get('record') === '1';
  // A recording opened is debriefed (the timeline under the panel) until
  // it is taken over.
  let debriefing = !virtualRun && replayName !== null;

  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const context = canvas.getContext('2d');
  const image = context.createImageData(640, 480);
  const words = new Uint32Array(image.data.buffer);
  const messageBox = document.getElementById('message');
  const messageText = document.getElementById('message-text');
  const debriefBox = document.getElementById('debrief');

  // --- messages ---

  // A message is about something: "file" (files opened), "dive" (the
  // scenario asked for, the dive on the canvas, the first view's hint) or
  // "page" (the page and the browser). A new dive ends what was said about
  // files and the dive before it; the next message replaces the one shown.
  // kind: "" (a failure, red), "warning" (read or run as it stands, amber),
  // "note" (done, green) or "hint". Warnings are about the dive read
  // ("read"): its start does not end them, and they gather while shown.
  let messageTopic = '';

  function showWarning(text) {
    const shown = !messageBox.hidden && messageBox.className === 'warning';
    showMessage(shown ? messageText.textContent + '\n' + text : text, 'warning', 'read');
  }

  function showMessage(text, kind = '', topic = 'page') {
    messageText.textContent = text;
    messageBox.className = kind;
    messageBox.hidden = false;
    messageTopic = topic;
  }

  // Over file:// the browser refuses the simulator's WebAssembly and data
  // and hides why a script failed ("Script error."): the page says what it
  // needs instead of what went wrong.
  const servedFromFile = location.protocol === 'file:';
  const needsServer = 'This page must be served by a web server (tools/serve-web.sh, or any static ' +
    "server in the page's folder, such as python3 -m http.server): over file:// the browser " +
    'refuses to load the simulator.';

  function pageFailed(text) {
    showMessage(servedFromFile ? needsServer : text, '', 'page');
  }

  function clearMessage(...topics) {
    if (!messageBox.hidden && (topics.length === 0 || topics.includes(messageTopic))) messageBox.hidden = true;
  }

  // The keys back to the panel, or during a debrief to its slider (on the
  // panel any key takes over).
  function focusPanel() {
    if (debriefing && !debriefBox.hidden) document.getElementById('timeline').focus();
    else canvas.focus();
  }

  document.getElementById('dismiss').addEventListener('click', () => {
    clearMessage();
    focusPanel();
  });
  messageBox.addEventListener('keydown', event => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    clearMessage();
    focusPanel();
  });

  // A control worked with the mouse gives the keys back to the panel; one
  // worked from the keyboard keeps the focus where the person put it (a
  // click from Enter or Space has no pointer's count).
  function backToPanel(event) {
    if (event && event.detail > 0) focusPanel();
  }

  // The title: "bathysim", what the simulator shows there ("paused", "fast
  // run", passing notes), and "recording" while the dive is recorded.
  let statusText = '';
  function showTitle() {
    const parts = [];
    if (debriefing) parts.push('replay');
    if (recording && !diveEnded) parts.push('recording');
    if (statusText) parts.push(statusText);
    document.title = parts.length ? 'bathysim - ' + parts.join(', ') : 'bathysim';
  }

  let diveStarted = false;
  let diveEnded = false;

  // --- the canvas ---

  let statusTimer = 0;
  // The frame handed over, copied as it is handed: the simulator's buffer
  // may be gone by the time the browser draws (a run's final frame is
  // handed from a display that ends with the run).
  const frame = new Uint8Array(640 * 480);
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
    for (let i = 0; i < frame.length; ++i) words[i] = colours[frame[i]];
    context.putImageData(image, 0, 0);
  }

  // The largest scale that keeps the panel whole below the toolbar (or on
  // the screen, in full screen) with room for its focus ring and for a
  // message beside it or, failing that, under it: whole device pixels a
  // panel pixel, so that every pixel is alike, or quarter steps where whole
  // ones would leave most of the screen black. Messages never change it.
  // A window narrower than the panel at one device pixel a panel pixel
  // gets it shrunk to its width, smoothed (a nearest pixel would drop whole
  // rows and columns of it, and with them thin lines and strokes of the
  // digits), rather than a page to scroll sideways. The debrief's profile
  // gives up height, down to kLeastProfileHeight, where the panel at its
  // smallest scale leaves the debrief too little room under it, so that
  // the marks' legend stays in the window.
  const kRing = 2;          // CSS pixels of the focus ring on each side
  const kSideWidth = 200;   // the narrowest column beside the panel a message reads well in
  const kUnderHeight = 64;  // the room under the panel for two lines of a message
  const kProfileHeight = 150;      // CSS pixels of the debrief's profile, at most
  const kLeastProfileHeight = 96;  // and at least: the lanes of marks and some depth
  let fittedDebriefHeight = 0;     // the debrief's height the last fit made room for
  function fit() {
    const full = document.fullscreenElement === stage;
    const ratio = window.devicePixelRatio || 1;
    const width = (full ? screen.width : document.documentElement.clientWidth) - 2 * kRing;
    // The debrief as high as it is with its profile at the full height.
    const debriefOthers = debriefBox.hidden ? 0 : debriefBox.offsetHeight - profile.offsetHeight;
    const debriefHeight = full || debriefBox.hidden ? 0 : debriefOthers + kProfileHeight + 8;
    const below = (full ? screen.height
                        : window.innerHeight - stage.getBoundingClientRect().top - window.scrollY) - 2 * kRing;
    const height = below - debriefHeight;
    const area = width * height * ratio * ratio;
    const scaleWithin = (w, h) => {
      const most = Math.min(w * ratio / 640, h * ratio / 480);
      let factor = Math.max(1, Math.floor(most));
      if (640 * factor * 480 * factor < 0.5 * area) factor = Math.max(factor, Math.floor(most * 4) / 4);
      return factor;
    };
    const sideAt = factor => (width - 640 * factor / ratio) / 2;
    const beside = scaleWithin(width - 2 * kSideWidth, height);
    const under = scaleWithin(width, height - kUnderHeight);
    const sharp = sideAt(beside) >= kSideWidth ? Math.max(beside, under) : under;
    const factor = Math.min(sharp, Math.max(0, width) * ratio / 640);
    canvas.classList.toggle('shrunk', factor < 1);
    canvas.style.width = 640 * factor / ratio + 'px';
    canvas.style.height = 480 * factor / ratio + 'px';
    stage.classList.toggle('narrow', sideAt(factor) < kSideWidth);
    if (!debriefBox.hidden) {
      const left = Math.floor(below - 480 * factor / ratio - debriefOthers - 8);
      profile.style.height = (full ? kProfileHeight : Math.max(kLeastProfileHeight, Math.min(kProfileHeight, left))) +
                             'px';
      fittedDebriefHeight = debriefBox.offsetHeight;
    }
  }

  // A message drawn on the panel in its own colours, where the run that
  // failed left no frame: white on black, wrapped at the panel's width.
  function drawMessage(text) {
    context.fillStyle = '#000';
    context.fillRect(0, 0, 640, 480);
    context.fillStyle = '#fff';
    context.font = '16px monospace';
    context.textBaseline = 'top';
    let y = 16;
    for (const paragraph of text.split('\n')) {
      let line = '';
      for (const word of paragraph.split(' ')) {
        const longer = line ? line + ' ' + word : word;
        if (line && context.measureText(longer).width > 608) {
          context.fillText(line, 16, y);
          y += 20;
          line = word;
        } else {
          line = longer;
        }
      }
      context.fillText(line, 16, y);
      y += 20;
    }
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(e => showMessage('Full screen is not available: ' + e.message, '', 'page'));
  }

  // The card's page key (read with the card): it moves the focus out of the
  // panel, to the message's dismiss button while a message is up, else to
  // the toolbar's first control (leaving full screen, which hides it).
  let isLeaveKey = () => false;
  function takeLeaveKey(name) {
    const parts = name.split('+');
    const key = parts.pop();
    const held = new Set(parts);
    isLeaveKey = event => event.key === key && event.ctrlKey === held.has('Ctrl') &&
                          event.shiftKey === held.has('Shift') && event.altKey === held.has('Alt');
    for (const shown of document.querySelectorAll('.leave-key')) shown.textContent = name;
    document.getElementById('focus-line').hidden = false;
    document.getElementById('leave-said').hidden = false;
  }
  function leavePanel() {
    if (!messageBox.hidden) {
      document.getElementById('dismiss').focus();
      return;
    }
    const toToolbar = () => document.getElementById('scenario').focus();
    // Outside full screen: the toolbar cannot take the focus while hidden.
    if (document.fullscreenElement) document.exitFullscreen().then(toToolbar, toToolbar);
    else toToolbar();
  }
  window.addEventListener('keydown', event => {
    if (event.target !== canvas || !isLeaveKey(event)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    leavePanel();
  }, true);
  // During a debrief Tab on the panel moves the focus on as everywhere else:
  // the panel is not yet the person's, and going through the page's
  // controls must not take over the dive.
  window.addEventListener('keydown', event => {
    if (event.target !== canvas || !debriefing || event.key !== 'Tab') return;
    event.stopImmediatePropagation();
  }, true);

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
    // The list is made anew as files come: a link that had the focus keeps
    // it in the new list, so a keyboard does not lose its place.
    const focusedName = list.contains(document.activeElement) ? document.activeElement.textContent : null;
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
      link.addEventListener('keydown', event => {
        if (event.key !== ' ') return;
        event.preventDefault();
        link.click();
      });
      list.appendChild(link);
      if (name === focusedName) link.focus();
    }
    if (!list.firstChild) list.textContent = 'none yet';
  }

  // Writes the page's file store out to IndexedDB.
  function persist() {
    FS.syncfs(false, error => {
      if (error) showMessage('Your files could not be kept in the browser: ' + error, '', 'page');
      listSaves();
      listScenarios();
    });
  }

  function isScenario(path) {
    const text = new TextDecoder().decode(FS.readFile(path));
    return text.split(/\r\n|\r|\n/, 1)[0].includes(',');
  }

  // The simulator's rule for names: it reads at most 8 characters of a
  // typed name, so longer ones are never found (nor listed).
  const kNameLength = 8;
  const nameLength = name => Array.from(name).length;
  const cutName = name => Array.from(name).slice(0, kNameLength).join('');
  const shippedNames = () => new Set(FS.readdir('/share/bathysim'));
  const ownNames = () => new Set(FS.readdir('/saves'));

  // The scenario names (no ".sub") the simulator finds in `dir`.
  function scenariosIn(dir) {
    return FS.readdir(dir)
        .filter(file => file.endsWith('.sub') && nameLength(file) - 4 <= kNameLength &&
                        FS.isFile(FS.stat(dir + '/' + file).mode) && isScenario(dir + '/' + file))
        .map(file => file.slice(0, -4)).sort();
  }

  // The shipped scenarios, then the person's own, under headings.
  function listScenarios() {
    const select = document.getElementById('scenario');
    const chosen = select.value || scenario || 'setup';
    select.textContent = '';
    const names = new Set();
    for (const [label, dir] of [['shipped scenarios', '/share/bathysim'], ['your files', '/saves']]) {
      const group = document.createElement('optgroup');
      group.label = label;
      for (const name of scenariosIn(dir)) {
        const option = document.createElement('option');
        option.value = name;
        option.textContent = name === 'setup' ? 'setup (the default sea)' : name;
        group.appendChild(option);
        names.add(name);
      }
      if (group.firstChild) select.appendChild(group);
    }
    select.value = names.has(chosen) ? chosen : 'setup';
  }

  // The name an opened file is kept under in your files: the simulator's
  // (at most 8 characters, ending ".sub"), never a shipped file's (a digit
  // is added: setup.sub becomes setup2.sub); and why it differs, if it does.
  function keptName(fileName) {
    const stem = fileName.replace(/\.sub$/i, '');
    let name = cutName(stem);
    const why = [];
    if (name !== stem) why.push('the simulator reads names of at most 8 characters');
    const shipped = shippedNames();
    if (shipped.has(name + '.sub')) {
      const own = ownNames();
      for (let k = 2; ; ++k) {
        const candidate = Array.from(name).slice(0, kNameLength - String(k).length).join('') + k;
        if (!shipped.has(candidate + '.sub') && !own.has(candidate + '.sub')) {
          why.push('the shipped ' + name + '.sub stays as shipped');
          name = candidate;
          break;
        }
      }
    }
    return { name: name + '.sub', why: why.join('; ') };
  }

  // Files kept by earlier visits under a shipped file's name are given
  // their own name, so that the shipped scenarios read as shipped.
  function renameHidingFiles() {
    const shipped = shippedNames();
    const renamed = [];
    for (const file of FS.readdir('/saves')) {
      if (!shipped.has(file) || !FS.isFile(FS.stat('/saves/' + file).mode)) continue;
      const kept = keptName(file);
      FS.rename('/saves/' + file, '/saves/' + kept.name);
      renamed.push(file + ' is now ' + kept.name);
    }
    if (renamed.length) {
      showMessage('Your ' + renamed.join(', ') + ': the shipped files keep their names.', 'note', 'file');
      persist();
    }
  }

  async function openFiles(files) {
    const opened = [];
    const refused = [];
    let firstScenario = '';
    for (const file of files) {
      // The prompt takes a name before ".sub"; ".sub" alone names nothing.
      if (!file.name.replace(/\.sub$/i, '')) {
        refused.push(file.name + ' is not opened: it has no name before ".sub"');
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      FS.writeFile('/tmp/opened.sub', bytes);
      const problem = call('bathysim_check_file', '/tmp/opened.sub', file.name);
      const scenarioFile = !problem && isScenario('/tmp/opened.sub');
      FS.unlink('/tmp/opened.sub');
      if (problem) {
        refused.push(file.name + ' is not opened: ' + problem);
        continue;
      }
      const kept = keptName(file.name);
      FS.writeFile('/saves/' + kept.name, bytes);
      opened.push(kept.name === file.name ? file.name : file.name + ' as ' + kept.name + ' (' + kept.why + ')');
      if (scenarioFile && !firstScenario) firstScenario = kept.name.slice(0, -4);
    }
    listScenarios();
    if (firstScenario) document.getElementById('scenario').value = firstScenario;
    persist();
    if (refused.length) {
      showMessage(refused.join('\n') + (opened.length ? '\nOpened ' + opened.join(', ') + '.' : ''), '', 'file');
    } else if (opened.length) {
      showMessage('Opened ' + opened.join(', ') + '.' +
                  (firstScenario ? ' ' + firstScenario + ' is chosen: press Start.' : ''), 'note', 'file');
    }
  }

  // Keeps a recording in the file store and plays it.
  async function replayFile(file) {
    const name = file.name.replace(/[^A-Za-z0-9._-]/g, '_');
    FS.writeFile('/saves/' + name, new Uint8Array(await file.arrayBuffer()));
    FS.syncfs(false, () => {
      const speed = params.get('speed');
      location.search = '?replay=' + encodeURIComponent(name) + (speed !== null ? '&speed=' + encodeURIComponent(speed) : '');
    });
  }

  function openDropped(files) {
    const keys = files.filter(f => f.name.toLowerCase().endsWith('.keys'));
    const others = files.filter(f => !f.name.toLowerCase().endsWith('.keys'));
    if (keys.length) {
      replayFile(keys[0]).catch(error => showMessage('The recording was not opened: ' + error.message, '', 'file'));
    } else if (others.length) {
      openFiles(others).catch(error => showMessage('The files were not opened: ' + error.message, '', 'file'));
    }
  }

  function stamp() {
    const now = new Date();
    const pad = n => String(n).padStart(2, '0');
    return now.getFullYear() + '-' + pad(now.getMonth() + 1) + '-' + pad(now.getDate()) + '-' +
           pad(now.getHours()) + pad(now.getMinutes()) + pad(now.getSeconds());
  }

  function screenshot(event) {
    const problem = call('bathysim_screenshot', '/tmp/screenshot.png');
    if (problem) {
      showMessage('The screenshot was not taken: ' + problem, '', 'page');
      return;
    }
    download('bathysim-' + stamp() + '.png', FS.readFile('/tmp/screenshot.png'), 'image/png');
    backToPanel(event);
  }

  // The key card from the simulator's rows ("group<TAB>keys<TAB>what"):
  // a heading a group, the keys in their own column.
  function showKeyCard(rows) {
    const table = document.getElementById('card');
    table.textContent = '';
    let group = '';
    for (const line of rows.split('\n').filter(Boolean)) {
      const [rowGroup, keys, what] = line.split('\t');
      if (rowGroup === 'page') takeLeaveKey(keys);
      if (rowGroup !== group) {
        group = rowGroup;
        const heading = table.insertRow().appendChild(document.createElement('th'));
        heading.colSpan = 2;
        heading.textContent = group[0].toUpperCase() + group.slice(1);
      }
      const row = table.insertRow();
      const keyCell = row.insertCell();
      keyCell.className = 'keys';
      for (const key of keys.split(' ')) keyCell.appendChild(document.createElement('kbd')).textContent = key;
      row.insertCell().textContent = what;
    }
  }

  // --- the debrief ---

  // The timeline of a recording opened: a slider over its steps (arrows a
  // step, Page Up and Page Down a minute, Home and End), play and pause,
  // the speed, and the dive's depth profile with its events marked; "Take
  // over" (or a key on the panel) dives on from the step shown, recorded
  // as a new recording when Record is on.
  const kStepsPerMinute = 240;
  const timeline = document.getElementById('timeline');
  const playButton = document.getElementById('play');
  const speedSelect = document.getElementById('speed');
  const profile = document.getElementById('profile');
  const debrief = { shown: 0, last: 0, playing: false, speed: 1, scouted: 0 };
  let profileScheduled = false;

  // The step as a clock: a step is a quarter second of the dive.
  function metText(step) {
    const seconds = Math.floor(step / 4);
    const pad = n => String(n).padStart(2, '0');
    return Math.floor(seconds / 3600) + ':' + pad(Math.floor(seconds / 60) % 60) + ':' + pad(seconds % 60);
  }

  function debriefState(shown, last, playing, speed, scouted) {
    Object.assign(debrief, { shown, last, playing, speed, scouted });
    if (debriefBox.hidden) {
      debriefBox.hidden = false;
      document.body.classList.add('debriefing');
      fit();
      // The keys go to the slider first: on the panel any key takes over.
      if (document.activeElement === canvas || document.activeElement === document.body) timeline.focus();
    }
    timeline.setAttribute('aria-valuemax', String(last));
    timeline.setAttribute('aria-valuenow', String(shown));
    timeline.setAttribute('aria-valuetext', 'step ' + shown + ' of ' + last + ', MET ' + metText(shown));
    const at = last > 0 ? 100 * shown / last : 0;
    document.getElementById('timeline-thumb').style.left = at + '%';
    document.getElementById('timeline-done').style.width = (last > 0 ? 100 * scouted / last : 100) + '%';
    document.getElementById('timeline-readout').textContent =
        'step ' + shown.toLocaleString('en') + ' of ' + last.toLocaleString('en') + ' \u00b7 MET ' + metText(shown) +
        (playing ? ' \u00b7 playing at ' + speed + 'x' : ' \u00b7 paused');
    playButton.textContent = playing ? 'Pause' : 'Play';
    if (!profileScheduled) {
      profileScheduled = true;
      requestAnimationFrame(() => {
        profileScheduled = false;
        drawProfile();
      });
    }
  }

  function seekTo(step) {
    Module._bathysim_debrief_seek(Math.max(0, Math.min(debrief.last, Math.round(step))));
  }

  function togglePlay() {
    if (debrief.playing) Module._bathysim_debrief_pause();
    else Module._bathysim_debrief_play(Number(speedSelect.value));
  }

  // The dive's marks: what each kind is called and drawn in, a lane each
  // above the profile (the kinds not named here share the last).
  const kMarkKinds = {
    hard_contact: ['hard contact', '#f44'], leak: ['leak', '#f80'], detect: ['contact detected', '#ff5'],
    save: ['save', '#5f5'], pause: ['pause', '#88f'], surface: ['surfacing', '#5ff'],
    fast_start: ['fast run', '#aaa'],
  };
  const kLane = 12;           // CSS pixels of a lane of marks
  const kGutter = 100;        // the lanes' names and the depths, left of the dive
  function readMarks() {
    return call('bathysim_debrief_marks').split('\n').filter(Boolean).map(line => {
      const [kind, step, detail] = line.split('\t');
      return { kind, step: Number(step), detail };
    });
  }
  // Where a step is along the profile, in CSS pixels from its left edge.
  const profileX = (step, width) =>
    kGutter + Math.min(width - kGutter - 1, Math.floor(step / Math.max(1, debrief.last) * (width - kGutter)));

  // The depth after each step run so far, deeper lower, a column's least
  // and greatest depth joined; above it a lane for each kind of mark (the
  // five the debrief is about always, the others when the dive has them),
  // named in the gutter on the left; the step shown across all of them.
  // Drawn at the device's pixels for the box the page gives it.
  function drawProfile(refit = true) {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(kGutter + 64, profile.clientWidth || 640);
    const h = profile.clientHeight || kProfileHeight;
    if (profile.width !== Math.round(w * ratio) || profile.height !== Math.round(h * ratio)) {
      profile.width = Math.round(w * ratio);
      profile.height = Math.round(h * ratio);
    }
    const g = profile.getContext('2d');
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.fillStyle = '#000';
    g.fillRect(0, 0, w, h);
    const marks = readMarks();
    const seen = new Map();
    for (const mark of marks) {
      const kind = mark.kind === 'fast_end' ? 'fast_start' : kMarkKinds[mark.kind] ? mark.kind : 'fast_start';
      seen.set(kind, (seen.get(kind) || 0) + 1);
    }
    const lanes = Object.keys(kMarkKinds).filter((kind, i) => i < 5 || seen.has(kind));
    const top = lanes.length * kLane + 6;
    const x = step => profileX(step, w);
    g.font = '11px sans-serif';
    g.textAlign = 'right';
    g.textBaseline = 'middle';
    lanes.forEach((kind, lane) => {
      const [name, colour] = kMarkKinds[kind];
      g.fillStyle = '#161616';
      g.fillRect(kGutter, lane * kLane + 1, w - kGutter, kLane - 2);
      g.fillStyle = colour;
      g.fillText(name, kGutter - 6, lane * kLane + kLane / 2);
    });
    for (const mark of marks) {
      const kind = mark.kind === 'fast_end' ? 'fast_start' : kMarkKinds[mark.kind] ? mark.kind : 'fast_start';
      g.fillStyle = kMarkKinds[kind][1];
      g.fillRect(x(mark.step) - 1, lanes.indexOf(kind) * kLane + 1, 3, kLane - 2);
    }
    const count = Module._bathysim_debrief_depth_count();
    if (count > 0) {
      const first = Module._bathysim_debrief_depths() >> 2;
      const depths = Module.HEAPF32.subarray(first, first + count);
      let least = Infinity;
      let most = -Infinity;
      for (const d of depths) {
        if (d < least) least = d;
        if (d > most) most = d;
      }
      if (!(most > least)) most = least + 1;
      const y = d => top + 2 + (h - top - 6) * (d - least) / (most - least);
      g.fillStyle = '#0aa';
      const columns = w - kGutter;
      const last = Math.max(1, debrief.last);
      for (let column = 0; column <= x(count - 1) - kGutter; ++column) {
        const from = Math.floor(column * last / columns);
        const to = Math.min(count, Math.max(from + 1, Math.floor((column + 1) * last / columns)));
        let low = Infinity;
        let high = -Infinity;
        for (let i = from; i < to; ++i) {
          if (depths[i] < low) low = depths[i];
          if (depths[i] > high) high = depths[i];
        }
        if (low === Infinity) continue;
        g.fillRect(kGutter + column, Math.floor(y(low)), 1, Math.max(1, Math.ceil(y(high) - y(low))));
      }
      g.fillStyle = '#aaa';
      g.textBaseline = 'top';
      g.fillText('depth ' + Math.round(least) + ' m', kGutter - 6, top);
      g.textBaseline = 'bottom';
      g.fillText(Math.round(most) + ' m', kGutter - 6, h - 1);
    }
    g.fillStyle = '#fff';
    g.fillRect(x(debrief.shown), 0, 1, h);
    const legend = document.getElementById('marks-legend');
    legend.textContent = '';
    for (const kind of lanes) {
      const [name, colour] = kMarkKinds[kind];
      const item = legend.appendChild(document.createElement('span'));
      item.appendChild(document.createElement('i')).style.background = colour;
      item.appendChild(document.createTextNode(name + ' ' + (seen.get(kind) || 0)));
    }
    if (debrief.scouted < debrief.last) legend.appendChild(document.createTextNode('(reading the dive...)'));
    // The legend and the readout filled in (or wrapped anew) may have
    // changed the debrief's height: the panel and the profile fit again.
    if (refit && debriefBox.offsetHeight !== fittedDebriefHeight) {
      fit();
      drawProfile(false);
    }
  }

  timeline.addEventListener('keydown', event => {
    const moves = {
      ArrowLeft: -1, ArrowDown: -1, ArrowRight: 1, ArrowUp: 1,
      PageDown: -kStepsPerMinute, PageUp: kStepsPerMinute,
    };
    if (event.key in moves) seekTo(debrief.shown + moves[event.key]);
    else if (event.key === 'Home') seekTo(0);
    else if (event.key === 'End') seekTo(debrief.last);
    else if (event.key === ' ') togglePlay();
    else return;
    event.preventDefault();
  });
  // The pointer on the slider or the profile goes to the step under it.
  function seekUnderPointer(element, event) {
    const box = element.getBoundingClientRect();
    const left = element === profile ? kGutter : 0;
    seekTo((event.clientX - box.left - left) / (box.width - left) * debrief.last);
  }
  for (const element of [timeline, profile]) {
    element.addEventListener('pointerdown', event => {
      element.setPointerCapture(event.pointerId);
      seekUnderPointer(element, event);
      timeline.focus();
      event.preventDefault();
    });
    element.addEventListener('pointermove', event => {
      if (element.hasPointerCapture(event.pointerId)) seekUnderPointer(element, event);
    });
  }
  playButton.addEventListener('click', event => {
    togglePlay();
    if (event.detail > 0) timeline.focus();
  });
  speedSelect.addEventListener('change', () => {
    if (debrief.playing) Module._bathysim_debrief_play(Number(speedSelect.value));
  });
  const speedAsked = Math.max(1, Math.min(100, Number(params.get('speed')) || 1));
  if (![...speedSelect.options].some(o => Number(o.value) === speedAsked)) {
    const option = new Option(speedAsked + 'x', String(speedAsked));
    const after = [...speedSelect.options].find(o => Number(o.value) > speedAsked);
    speedSelect.add(option, after || null);
  }
  speedSelect.value = String(speedAsked);

  // Dives on from the step shown; recorded when Record is on.
  function takeOver() {
    if (!debriefing) return;
    const record = recording || recordSwitch.checked;
    const step = debrief.shown;
    const problem = call('bathysim_debrief_take_over', record ? '/saves/' + recordingName : '');
    if (problem) {
      showMessage('The recording could not be started: ' + problem, '', 'dive');
      return;
    }
    debriefing = false;
    document.body.classList.remove('debriefing');
    debriefBox.hidden = true;
    fit();
    if (record && !recording) {
      recording = true;
      setTimeout(persist, 200);
      setInterval(persist, 5000);
    }
    showTitle();
    showMessage('Taken over at step ' + step + ' (MET ' + metText(step) + '): the dive is yours' +
                (record ? ', recorded as ' + recordingName + ' among your files.' : '.'), 'note', 'dive');
    canvas.focus();
  }
  document.getElementById('take-over').addEventListener('click', takeOver);

  // --- the simulator ---

  // Calls the simulator's exported function `name` with string arguments
  // and returns its string result (the simulator runs between the page's
  // events, on its own timers, so it is never in the middle of a step here).
  function call(name, ...strings) {
    const pointers = strings.map(text => allocateUTF8(text));
    try {
      return UTF8ToString(Module['_' + name](...pointers));
    } finally {
      for (const pointer of pointers) _free(pointer);
    }
  }

  // The simulator's command line from the page's address.
  function interactiveArguments() {
    const args = [];
    if (params.get('trace') !== null) args.push('--trace', params.get('trace'));
    if (scenario) args.push('--scenario', scenario);
    if (replayName) args.push('--replay', '/saves/' + replayName);
    if (params.get('speed') !== null) args.push('--speed', params.get('speed'));
    if (replayName && params.get('at') !== null) args.push('--at', params.get('at'));
    if (recording) args.push('--record', '/saves/' + recordingName);
    if (params.get('pace') !== null) args.push('--pace', params.get('pace'));
    return args;
  }
  const recordingName = 'dive-' + stamp() + '.keys';
  const args = virtualRun ? ['--keys', '/keys.txt', '--keys-name', keysUrl, '--steps', params.get('steps') || '0']
                          : interactiveArguments();
  if (virtualRun && params.get('trace') !== null) args.push('--trace', params.get('trace'));
  if (virtualRun && scenario) args.push('--scenario', scenario);
  if (virtualRun && params.get('pace') !== null) args.push('--pace', params.get('pace'));
  if (virtualRun && params.get('audio') === '1') args.push('--audio', 'yes');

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
            if (response.status === 404) throw new Error('the server has no such file');
            if (!response.ok) throw new Error('the server answers ' + response.status + ' ' + response.statusText);
            return response.text();
          })
          .then(text => {
            FS.writeFile('/keys.txt', text);
            removeRunDependency('keys');
          })
          .catch(error => {
            // The page goes on in real time, as without ?keys=.
            showMessage('The key script ' + keysUrl + ' was not found: ' + error.message +
                        '. The simulator runs in real time instead: choose a scenario and Start.', '', 'dive');
            virtualRunFailed(messageText.textContent);
            virtualRun = false;
            if (Module.bathysimRealTime) Module.bathysimRealTime();
            args.splice(0, args.length, ...interactiveArguments());
            removeRunDependency('keys');
          });
      }
    }],
    onRuntimeInitialized: function () {
      runtimeUp = true;
      clearMessage('loading');
      readPalette();
      showKeyCard(call('bathysim_key_card'));
      document.getElementById('version').textContent = 'bathysim ' + call('bathysim_version');
      renameHidingFiles();
      listSaves();
      listScenarios();
      fit();
      canvas.focus();
      if (!virtualRun && !scenario && !replayName && messageBox.hidden) {
        showMessage('Choose a scenario above and press Start, or type its name at "input file:" and press ' +
                    'Enter (Enter alone starts the default sea). Click the panel first if it has no ring ' +
                    'around it, so that it takes the keys.',
                    'hint', 'dive');
      }
      // The recording goes out to the browser as it grows.
      if (recording) {
        setTimeout(persist, 200);
        setInterval(persist, 5000);
      }
    },
    onAbort: function (what) {
      showMessage(runtimeUp ? 'The simulator stopped: ' + what
                            : 'The simulator did not come up: its WebAssembly (bathysim.wasm) could not be fetched ' +
                              'or started (' + what + '). Reload the page to try again.', '', 'page');
    },
    bathysimShowFrame: function (pointer) {
      frame.set(Module.HEAPU8.subarray(pointer, pointer + frame.length));
      if (frameScheduled) return;
      frameScheduled = true;
      requestAnimationFrame(() => {
        frameScheduled = false;
        draw();
      });
    },
    bathysimFailure: function (message) {
      showMessage(message, '', 'dive');
      if (virtualRun) virtualRunFailed(message);
    },
    bathysimWarning: showWarning,
    // The dive is on: what was said about the files and the dive before it
    // is over.
    bathysimDiveStarted: function () {
      diveStarted = true;
      clearMessage('file', 'dive');
    },
    bathysimEnded: function (status) {
      diveEnded = true;
      showTitle();
      if (recording) persist();
      if (virtualRun) {
        window.bathysimStatus = status;
        window.bathysimDone = true;
      } else if (!diveStarted) {
        showMessage('Esc at "input file:" ended the simulator before a dive began. Choose a scenario and ' +
                    'press Start to dive.', 'note', 'dive');
      } else {
        showMessage('The dive has ended' + (recording ? '; its recording ' + recordingName + ' is among your files' : '') +
                    '. Choose a scenario and Start for another.', 'note', 'dive');
      }
    },
    bathysimVirtualRunDone: function (trace, runMs) {
      draw();
      window.bathysimRunMs = runMs;
      window.bathysimTrace = trace;
    },
    bathysimDebriefState: debriefState,
    bathysimTakeOverKey: takeOver,
    bathysimScreenshot: screenshot,
    bathysimToggleFullscreen: toggleFullscreen,
    bathysimCall: call,
    // "paused", "fast run" or "" (and passing notes such as "saved
    // mysave.sub" for a few seconds), in the title as the window shows them.
    bathysimStatus: function (text, passing) {
      clearTimeout(statusTimer);
      statusText = text;
      showTitle();
      if (passing) statusTimer = setTimeout(() => { statusText = ''; showTitle(); }, 3000);
    },
  };

  window.addEventListener('error', event => pageFailed('The page failed: ' + event.message));
  window.addEventListener('resize', fit);
  window.addEventListener('resize', () => { if (debriefing && !debriefBox.hidden) drawProfile(); });
  // Full screen shows the panel alone: the keys go to it.
  document.addEventListener('fullscreenchange', () => {
    fit();
    if (document.fullscreenElement) canvas.focus();
  });
  canvas.addEventListener('click', () => canvas.focus());
  // A save ends with Enter; the file store goes out to the browser soon after.
  canvas.addEventListener('keydown', event => {
    if (event.key === 'Enter') {
      setTimeout(persist, 500);
      setTimeout(persist, 2000);
    }
  });
  // Start begins the chosen scenario: at "input file:" it is typed there
  // as the person would; otherwise (a dive on or over, or the record
  // switch on, which records from the start) the page begins afresh with it.
  const recordSwitch = document.getElementById('record');
  recordSwitch.checked = recording;
  function typeOnCanvas(key, code) {
    canvas.dispatchEvent(new KeyboardEvent('keydown', { key: key, code: code, bubbles: true, cancelable: true }));
  }
  // What is typed at "input file:" while the simulator asks it; null when
  // it does not (a dive is on, or the page plays or records one).
  function promptAnswer() {
    if (!Module.calledRun || diveStarted || virtualRun || replayName || recording) return null;
    const asked = call('bathysim_text_grid').match(/input file:(.*)/);
    return asked ? asked[1].trim() : null;
  }
  function start() {
    const name = document.getElementById('scenario').value;
    const typed = promptAnswer();
    if (typed !== null && !recordSwitch.checked) {
      canvas.focus();
      for (let i = 0; i < Array.from(typed).length; ++i) typeOnCanvas('Backspace', 'Backspace');
      for (const c of name) typeOnCanvas(c, /[a-z]/i.test(c) ? 'Key' + c.toUpperCase() : /[0-9]/.test(c) ? 'Digit' + c : '');
      typeOnCanvas('Enter', 'Enter');
      return;
    }
    const go = () => {
      location.search = '?scenario=' + encodeURIComponent(name) + (recordSwitch.checked ? '&record=1' : '');
    };
    if (recording && typeof FS !== 'undefined') FS.syncfs(false, go);
    else go();
  }
  document.getElementById('start').addEventListener('click', start);
  // With the record switch on, Enter at "input file:" starts the typed
  // scenario recorded, as Start does.
  window.addEventListener('keydown', event => {
    if (event.key !== 'Enter' || event.target !== canvas || !recordSwitch.checked) return;
    const typed = promptAnswer();
    if (typed === null) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    const select = document.getElementById('scenario');
    if (typed) {
      if (![...select.options].some(o => o.value === typed)) select.add(new Option(typed, typed));
      select.value = typed;
    }
    start();
  }, true);
  // The switch only says whether the next dive is recorded.
  recordSwitch.addEventListener('change', () => {
    document.getElementById('start').textContent = recordSwitch.checked ? 'Start recording' : 'Start';
  });
  if (recording) document.getElementById('start').textContent = 'Start recording';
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
    openFiles([...event.target.files]).catch(error => showMessage('The files were not opened: ' + error.message, '', 'file'));
    event.target.value = '';
  });
  // The Open labels take the keys as the buttons do: reached with Tab,
  // Enter or Space opens the file chooser.
  for (const label of document.querySelectorAll('#bar label.button')) {
    label.addEventListener('keydown', event => {
      if (event.key !== 'Enter' && event.key !== ' ') return;
      event.preventDefault();
      document.getElementById(label.htmlFor).click();
    });
  }
  document.getElementById('screenshot').addEventListener('click', screenshot);
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  showTitle();
  fit();

  // Until the runtime is up a line says it is coming; if it does not come
  // up, a message says so.
  let runtimeUp = false;
  const kLoadSeconds = 30;
  if (servedFromFile) {
    pageFailed('');
  } else if (typeof WebAssembly !== 'object') {
    showMessage('This browser cannot run the simulator: it has no WebAssembly.', '', 'page');
  } else {
    showMessage('Loading the simulator...', 'hint', 'loading');
    setTimeout(() => {
      if (!runtimeUp && (messageBox.hidden || messageTopic === 'loading')) {
        showMessage('The simulator has not come up after ' + kLoadSeconds + ' seconds. Reload the page to try ' +
                    'again; if it stays so, the server may lack bathysim.wasm or the browser may block it.', '', 'page');
      }
    }, kLoadSeconds * 1000);
  }
  window.bathysimLoadFailed = function () {
    pageFailed('The simulator could not be loaded: the server has no bathysim.js next to this page.');
  };

  // A failed virtual-clock run: its message on the canvas and for the
  // harness, which learns at once that the run is over.
  function virtualRunFailed(message) {
    drawMessage(message);
    window.bathysimFailure = message;
    window.bathysimStatus = 1;
    window.bathysimDone = true;
  }
})();
