// The speaker's own WebAssembly module, which the page's audio worklet runs
// on the audio thread (speaker_worklet.js): the stream of speaker_stream.hpp
// behind plain functions. It is built apart from the programs (no runtime,
// no exceptions) so that the audio thread loads only this.
#include <emscripten.h>

#include "web/speaker_stream.hpp"

namespace {

vortan::web::SpeakerStream& stream(void* speaker) { return *static_cast<vortan::web::SpeakerStream*>(speaker); }

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void* vortan_speaker_new(double sample_rate, double amplitude) {
  return new vortan::web::SpeakerStream(sample_rate, amplitude);
}

// A tone (frequency 0: a rest) from `start` to `end` on the timeline, sent
// at timeline time `sent` and come at the stream's clock `arrived`.
EMSCRIPTEN_KEEPALIVE void vortan_speaker_tone(void* speaker, double start, double end, double frequency, double sent,
                                              double arrived) {
  stream(speaker).heard_at(sent, arrived);
  stream(speaker).add({start, end, frequency});
}

EMSCRIPTEN_KEEPALIVE void vortan_speaker_stop(void* speaker, double time, double sent, double arrived) {
  stream(speaker).heard_at(sent, arrived);
  stream(speaker).stop_at(time);
}

EMSCRIPTEN_KEEPALIVE void vortan_speaker_mute(void* speaker, int muted) { stream(speaker).set_muted(muted != 0); }

EMSCRIPTEN_KEEPALIVE const float* vortan_speaker_render(void* speaker, int count, double stream_time) {
  return stream(speaker).render(count, stream_time);
}

EMSCRIPTEN_KEEPALIVE int vortan_speaker_at_rest(void* speaker) { return stream(speaker).at_rest() ? 1 : 0; }
}
