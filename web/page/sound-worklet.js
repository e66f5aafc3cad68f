// The queue that plays the steps' sound, and the AudioWorklet processor
// around it. Each step hands over its quarter second; the next step's
// sound should start at once, so a step that finds more than `mostAhead`
// samples still queued before it (the player has fallen behind the steps)
// drops them first, as the window does. A queue run dry plays silence: a
// pause, a fast run or the sound switched off leave it so.
// Loaded by the page as a plain script too (the ScriptProcessor's player).
'use strict';

class BathysimStepQueue {
  constructor(mostAhead) {
    this.mostAhead = mostAhead;
    this.chunks = [];
    this.offset = 0;  // samples of chunks[0] already played
    this.queued = 0;
  }

  // Queues a step's samples; returns the samples that play before them.
  push(samples) {
    if (this.queued > this.mostAhead) {
      this.chunks = [];
      this.offset = 0;
      this.queued = 0;
    }
    const ahead = this.queued;
    this.chunks.push(samples);
    this.queued += samples.length;
    return ahead;
  }

  // Fills `out` with what is queued, then silence.
  fill(out) {
    let at = 0;
    while (at < out.length && this.chunks.length) {
      const chunk = this.chunks[0];
      const n = Math.min(out.length - at, chunk.length - this.offset);
      out.set(chunk.subarray(this.offset, this.offset + n), at);
      at += n;
      this.offset += n;
      this.queued -= n;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    out.fill(0, at);
  }
}

if (typeof registerProcessor === 'function') {
  registerProcessor('bathysim-steps', class extends AudioWorkletProcessor {
    constructor(options) {
      super();
      this.queue = new BathysimStepQueue(options.processorOptions.mostAhead);
      this.port.onmessage = event => this.queue.push(event.data);
    }
    process(inputs, outputs) {
      this.queue.fill(outputs[0][0]);
      return true;
    }
  });
} else {
  globalThis.BathysimStepQueue = BathysimStepQueue;
}
