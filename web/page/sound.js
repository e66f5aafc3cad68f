// The page's sound: Web Audio, started by the first key or click on the
// page (browsers start no sound before one), playing each step's samples as
// the simulator makes them (16,000 a second, apps/bathysim-web/page_sound.h)
// through an AudioWorklet (sound-worklet.js), or a ScriptProcessor where the
// page is not served from a secure origin (AudioWorklet needs one). The
// bar's Sound switch and volume slider are kept in the browser. With the
// sound off there is no audio context and the simulator makes no sound. The
// virtual-clock run plays nothing: with &audio=1 it hands its sound over as
// a WAV file (window.bathysimAudio).
// window.bathysimSound tells the page's tests what the sound does: its
// state ("off", "waiting" for a key or click, "on", or why it failed), the
// steps the simulator handed over, the audio context and the volume's gain.
'use strict';

(function () {
  const kRate = 16000;
  // A step's sound starts behind at most this many samples (16 ms), as in
  // the window (kMostQueuedAhead, src/audio/sound_format.h); the audio
  // output's own buffer comes on top.
  const kMostAhead = 256;
  let virtualRun = new URLSearchParams(location.search).get('keys') !== null;
  const soundSwitch = document.getElementById('sound');
  const volume = document.getElementById('volume');
  const canvas = document.getElementById('canvas');

  const kept = name => { try { return localStorage.getItem(name); } catch { return null; } };
  const keep = (name, value) => { try { localStorage.setItem(name, value); } catch { /* not kept */ } };
  soundSwitch.checked = kept('bathysim-sound') !== 'off';
  volume.value = kept('bathysim-volume') ?? '100';

  const status = { state: 'off', steps: 0, context: null, gain: null };
  window.bathysimSound = status;
  let context = null;
  let gain = null;
  let push = null;  // hands a step's samples (Float32Array) to the player
  let runtimeReady = false;

  function tellSimulator() {
    if (runtimeReady) Module._bathysim_sound(push !== null ? 1 : 0);
  }

  function showState(state) {
    status.state = state;
    soundSwitch.parentElement.title = state.startsWith('failed')
      ? 'no sound: ' + state.slice('failed: '.length)
      : 'the sonar and the hull on the headphones (starts with the first key or click)';
  }

  async function start() {
    if (context || virtualRun || !soundSwitch.checked) return;
    let made;
    try {
      made = new AudioContext({ sampleRate: kRate, latencyHint: 'interactive' });
    } catch (error) {
      showState('failed: ' + error.message);
      return;
    }
    context = status.context = made;
    const current = () => context === made;  // not switched off meanwhile
    try {
      gain = status.gain = made.createGain();
      gain.gain.value = volume.value / 100;
      gain.connect(made.destination);
      let player;
      if (made.audioWorklet) {
        await made.audioWorklet.addModule('sound-worklet.js');
        if (!current()) return;
        const node = new AudioWorkletNode(made, 'bathysim-steps',
                                          { numberOfInputs: 0, outputChannelCount: [1],
                                            processorOptions: { mostAhead: kMostAhead } });
        node.connect(gain);
        player = samples => node.port.postMessage(samples, [samples.buffer]);
      } else {
        const queue = new BathysimStepQueue(kMostAhead);
        const node = made.createScriptProcessor(512, 0, 1);
        node.onaudioprocess = event => queue.fill(event.outputBuffer.getChannelData(0));
        node.connect(gain);
        player = samples => queue.push(samples);
      }
      await made.resume();
      if (!current()) return;
      push = player;
      showState('on');
      tellSimulator();
    } catch (error) {
      if (!current()) return;
      stop();
      showState('failed: ' + error.message);
    }
  }

  function stop() {
    push = null;
    tellSimulator();
    if (context) context.close().catch(() => {});
    context = null;
    status.context = null;
    gain = status.gain = null;
    showState(soundSwitch.checked && !virtualRun ? 'waiting' : 'off');
  }

  // The simulator's step: its samples as 16-bit integers, valid for this call.
  Module.bathysimSoundStep = function (samples) {
    ++status.steps;
    if (!push) return;
    const floats = new Float32Array(samples.length);
    for (let i = 0; i < samples.length; ++i) floats[i] = samples[i] / 32768;
    push(floats);
  };

  const ready = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    ready.call(this);
    runtimeReady = true;
    tellSimulator();
  };

  // The first key or click anywhere on the page starts the sound.
  for (const type of ['keydown', 'pointerdown']) {
    document.addEventListener(type, () => { if (!status.state.startsWith('failed')) start(); }, { capture: true });
  }
  // A click on the switch gives the keys back to the panel; Space on it
  // keeps the focus there, so that the keyboard can switch it on again.
  let switchPointed = false;
  soundSwitch.parentElement.addEventListener('pointerdown', () => { switchPointed = true; });
  soundSwitch.addEventListener('change', () => {
    keep('bathysim-sound', soundSwitch.checked ? 'on' : 'off');
    if (soundSwitch.checked) start();
    else stop();
    if (switchPointed) canvas.focus();
    switchPointed = false;
  });
  volume.addEventListener('input', () => {
    keep('bathysim-volume', volume.value);
    if (gain) gain.gain.value = volume.value / 100;
  });
  // A drag or click on the slider gives the keys back to the panel when it
  // ends; the arrow keys on the slider keep it (each press is a change, and
  // the next ones would steer the vehicle).
  let volumePointed = false;
  volume.addEventListener('pointerdown', () => { volumePointed = true; });
  const backToPanel = () => {
    if (volumePointed) canvas.focus();
    volumePointed = false;
  };
  volume.addEventListener('pointerup', backToPanel);
  volume.addEventListener('change', backToPanel);
  function showControls() {
    soundSwitch.disabled = volume.disabled = virtualRun;
    showState(soundSwitch.checked && !virtualRun ? 'waiting' : 'off');
  }
  // The page runs in real time after all (its key script was not found):
  // the sound is the real-time page's.
  Module.bathysimRealTime = function () {
    virtualRun = false;
    showControls();
  };
  showControls();
})();
