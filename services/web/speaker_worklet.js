// The PC speaker on the page's audio thread: an audio worklet processor that
// runs the speaker's own WebAssembly module (speaker_worklet.cpp, built from
// the same tone synthesis as the window's). The program's thread sends it
// only the tones, as they are played, each with the timeline's time; the
// worklet renders them on its own, so the page's main thread does nothing
// while a tone holds. After REST_SECONDS with nothing to sound it tells the
// page (once), which suspends the audio graph until the next tone.
const REST_SECONDS = 0.25;

class VortanSpeaker extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const {bytes, amplitude} = options.processorOptions;
    const module = new WebAssembly.Module(bytes);
    // The module calls nothing outside itself; what it imports (its C
    // library's ways out) ends in an error here.
    const imports = {};
    for (const {module: from, name, kind} of WebAssembly.Module.imports(module)) {
      if (kind !== 'function') continue;
      (imports[from] ||= {})[name] = () => { throw new Error(`vortan speaker: ${from}.${name} called`); };
    }
    this.wasm = new WebAssembly.Instance(module, imports).exports;
    if (this.wasm._initialize) this.wasm._initialize();
    this.speaker = this.wasm.vortan_speaker_new(sampleRate, amplitude);
    this.restFrom = null;   // currentTime since when the speaker rests
    this.restTold = false;  // the page knows: nothing has come since
    this.seen = 0;          // the last message's number
    this.port.onmessage = (event) => this.receive(event.data);
  }

  // [number, kind, ...]: 1 a tone (start, end, frequency, sent), 2 silence
  // from (time, sent), 3 mute (0 or 1), 4 the graph runs again.
  receive(message) {
    const [number, kind, a, b, c, d] = message;
    this.seen = number;
    this.restTold = false;
    this.restFrom = null;
    if (kind === 1) this.wasm.vortan_speaker_tone(this.speaker, a, b, c, d, currentTime);
    if (kind === 2) this.wasm.vortan_speaker_stop(this.speaker, a, b, currentTime);
    if (kind === 3) this.wasm.vortan_speaker_mute(this.speaker, a);
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (this.wasm.vortan_speaker_at_rest(this.speaker)) {
      // The output is silence already.
      if (this.restFrom === null) this.restFrom = currentTime;
      if (!this.restTold && currentTime - this.restFrom >= REST_SECONDS) {
        this.restTold = true;
        this.port.postMessage(this.seen);
      }
      return true;
    }
    this.restFrom = null;
    const samples = this.wasm.vortan_speaker_render(this.speaker, out.length, currentTime);
    out.set(new Float32Array(this.wasm.memory.buffer, samples, out.length));
    return true;
  }
}

registerProcessor('vortan-speaker', VortanSpeaker);
