// Beep's tone: a sine wave of a given frequency and length, played through the default audio
// output (Qt Multimedia).
#pragma once

#include <QByteArray>

namespace orv::scriptapi {

// 16-bit signed little-endian mono samples of a sine tone of `frequency` hertz lasting
// `durationMs` milliseconds at `sampleRate`, with 5 ms fades at both ends (no clicks).
// Empty for a frequency or duration that is not positive.
QByteArray toneSamples(int frequency, int durationMs, int sampleRate = 44100);

// Plays the tone and returns when it has finished (the event loop keeps running meanwhile, as
// the window stays responsive). False when there is no audio output or the tone is empty;
// the caller then rings the desktop bell instead.
bool playTone(int frequency, int durationMs);

} // namespace orv::scriptapi
