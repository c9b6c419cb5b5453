/*
 * Generates a mono 16-bit sine tone in memory and plays it on the default audio output before
 * returning. toneSamples builds the bytes. playTone checks the device and format, feeds the bytes
 * to a QAudioSink through a QBuffer, and runs a local event loop until the sink goes idle or
 * stops, or a timer fires.
 */
#include "script/api/TonePlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orv::scriptapi {

QByteArray toneSamples(int frequency, int durationMs, int sampleRate) {
    if (frequency <= 0 || durationMs <= 0 || sampleRate <= 0)
        return {};
    // The sample count comes from the rate and length: 44100 Hz for 200 ms gives 8820 samples,
    // which is 17640 bytes.
    const qint64 count = qint64(sampleRate) * durationMs / 1000;
    // Each fade lasts sampleRate/200 samples (220 at 44100 Hz), but never more than half the tone,
    // so the fade-in and fade-out of a very short tone cannot overlap.
    const qint64 fade = std::min<qint64>(count / 2, sampleRate / 200);
    QByteArray out(int(count * 2), '\0');
    for (qint64 i = 0; i < count; ++i) {
        // The tone is at half of full scale before any fade is applied.
        double gain = 0.5;
        if (fade > 0 && i < fade)
            gain *= double(i) / double(fade);
        else if (fade > 0 && count - 1 - i < fade)
            gain *= double(count - 1 - i) / double(fade);
        const double s = std::sin(2.0 * std::numbers::pi * frequency * double(i) / sampleRate);
        qToLittleEndian(qint16(std::lround(s * gain * 32767.0)), out.data() + i * 2);
    }
    return out;
}

bool playTone(int frequency, int durationMs) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return false;
    QByteArray samples = toneSamples(frequency, durationMs, format.sampleRate());
    if (samples.isEmpty())
        return false;
    // The buffer reads `samples` in place, so `samples` must stay alive until the sink has
    // stopped.
    QBuffer buffer(&samples);
    buffer.open(QIODevice::ReadOnly);
    QAudioSink sink(device, format);
    QEventLoop loop;
    QObject::connect(&sink, &QAudioSink::stateChanged, &loop, [&](QAudio::State s) {
        if (s == QAudio::IdleState || s == QAudio::StoppedState)
            loop.quit();
    });
    // A device that never reports the end does not hold the script longer than the tone.
    QTimer::singleShot(durationMs + 500, &loop, &QEventLoop::quit);
    sink.start(&buffer);
    if (sink.error() != QAudio::NoError)
        return false;
    // User input is held back until the tone ends, while other events go on being processed.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    sink.stop();
    return true;
}

} // namespace orv::scriptapi
