// The control's speakers: a waveOut device on the default output, fed from the movie's mix.
//
// The thread that ticks the player pushes one frame's worth of Player::mixAudio per tick
// into a bounded queue; the device's own thread moves the queue into a few short device
// buffers as the device returns them. Latency stays small and bounded: the buffers hold
// kDeviceMs in all and the queue the rest of 100 ms (at least one tick's worth, for movies
// slower than 12 frames a second); a push past that drops the oldest sound, so the sound
// never drifts behind the picture. The device waits until the queue is nearly full before
// it starts (and again after running dry), so the timer may be late by most of the queue's
// length before a gap is heard, and jitter costs one gap, not a crackle every tick.
//
// A machine without an output device (or whose device refuses the format) plays silently:
// Open() fails quietly, pushes go nowhere, and no one is told but the debugger's output.
#pragma once

#include <windows.h>
// After windows.h:
#include <mmsystem.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/audio/frame_queue.h"

namespace moviecontrol {

class AudioOutput {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kBuffers = 3;
  static constexpr int kBufferFrames = kRate / 100;  // 10 ms each
  static constexpr int kDeviceMs = kBuffers * 10;
  static constexpr int kMaxLatencyMs = 100;

  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default device for a movie that ticks `fps` times a second and starts the
  // device's thread; false when there is no device (then pushes are dropped).
  bool Open(double fps);
  // Stops the device and its thread and forgets what was queued.
  void Close();
  // Waits until what was pushed has played (at most the latency, about 130 ms).
  void Drain();
  bool IsOpen() const { return device_ != nullptr; }

  // The movie's next `frames` stereo frames (on the tick thread).
  void Push(const int16_t* samples, size_t frames);
  // Frames the queue holds at most.
  size_t QueueCapacity() const;

 private:
  struct Buffer {
    WAVEHDR header{};
    std::vector<int16_t> samples;
  };
  static DWORD WINAPI ThreadMain(void* self);
  void Run();
  void Refill(Buffer& b);

  HWAVEOUT device_ = nullptr;
  HANDLE wake_ = nullptr;  // signalled by the device when a buffer is done, and by Close
  HANDLE thread_ = nullptr;
  volatile LONG stopping_ = 0;
  CRITICAL_SECTION lock_;
  swf::audio::FrameQueue queue_{1};
  size_t startLevel_ = 0;  // frames queued before the device leaves silence
  bool flowing_ = false;   // device thread only
  bool draining_ = false;  // under lock_
  Buffer buffers_[kBuffers];
};

}  // namespace moviecontrol
