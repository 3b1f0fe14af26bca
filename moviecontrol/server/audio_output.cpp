#include "moviecontrol/server/audio_output.h"

#include <algorithm>
#include <cmath>

namespace moviecontrol {

AudioOutput::AudioOutput() { InitializeCriticalSection(&lock_); }

AudioOutput::~AudioOutput() {
  Close();
  DeleteCriticalSection(&lock_);
}

size_t AudioOutput::QueueCapacity() const { return queue_.capacity(); }

bool AudioOutput::Open(double fps) {
  Close();
  if (!(fps > 0)) fps = 12;
  const size_t tick = size_t(std::ceil(kRate / fps));
  const size_t budget = size_t(kRate) * (kMaxLatencyMs - kDeviceMs) / 1000;
  queue_ = swf::audio::FrameQueue(std::max(budget, tick));
  // Start with the queue near full (half a tick of room): every frame of sound held back is
  // a frame of lateness the timer may have before the device runs dry.
  startLevel_ = std::max(std::min(tick, queue_.capacity()), queue_.capacity() - tick / 2);

  wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!wake_) return false;
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.nSamplesPerSec = kRate;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 4;
  f.nAvgBytesPerSec = kRate * 4;
  MMRESULT rc = waveOutOpen(&device_, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(wake_), 0, CALLBACK_EVENT);
  if (rc != MMSYSERR_NOERROR) {
    OutputDebugStringW(L"flash.ocx: no sound output device; the movie plays silently\n");
    device_ = nullptr;
    CloseHandle(wake_);
    wake_ = nullptr;
    return false;
  }
  for (Buffer& b : buffers_) {
    b.samples.assign(size_t(kBufferFrames) * 2, 0);
    b.header = WAVEHDR{};
    b.header.lpData = reinterpret_cast<LPSTR>(b.samples.data());
    b.header.dwBufferLength = DWORD(b.samples.size() * sizeof(int16_t));
    waveOutPrepareHeader(device_, &b.header, sizeof(b.header));
    b.header.dwFlags |= WHDR_DONE;  // free for the first fill
  }
  InterlockedExchange(&stopping_, 0);
  flowing_ = false;
  draining_ = false;
  thread_ = CreateThread(nullptr, 0, &AudioOutput::ThreadMain, this, 0, nullptr);
  if (!thread_) {
    Close();
    return false;
  }
  // It only moves samples, briefly; being late costs a gap in the sound.
  SetThreadPriority(thread_, THREAD_PRIORITY_TIME_CRITICAL);
  SetEvent(wake_);
  return true;
}

void AudioOutput::Close() {
  if (thread_) {
    InterlockedExchange(&stopping_, 1);
    SetEvent(wake_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  if (device_) {
    waveOutReset(device_);  // returns every buffer
    for (Buffer& b : buffers_) waveOutUnprepareHeader(device_, &b.header, sizeof(b.header));
    waveOutClose(device_);
    device_ = nullptr;
  }
  if (wake_) {
    CloseHandle(wake_);
    wake_ = nullptr;
  }
  EnterCriticalSection(&lock_);
  queue_.clear();
  LeaveCriticalSection(&lock_);
}

void AudioOutput::Drain() {
  if (!device_) return;
  EnterCriticalSection(&lock_);
  draining_ = true;  // the rest plays even if it is less than a tick's worth
  LeaveCriticalSection(&lock_);
  for (int waited = 0; waited < kMaxLatencyMs + kDeviceMs; waited += 5) {
    EnterCriticalSection(&lock_);
    bool empty = queue_.size() == 0;
    LeaveCriticalSection(&lock_);
    if (empty) break;
    Sleep(5);
  }
  Sleep(kDeviceMs);  // the device buffers in flight
}

void AudioOutput::Push(const int16_t* samples, size_t frames) {
  if (!device_) return;
  EnterCriticalSection(&lock_);
  queue_.push(samples, frames);
  LeaveCriticalSection(&lock_);
}

DWORD WINAPI AudioOutput::ThreadMain(void* self) {
  static_cast<AudioOutput*>(self)->Run();
  return 0;
}

void AudioOutput::Run() {
  while (WaitForSingleObject(wake_, INFINITE) == WAIT_OBJECT_0 && !InterlockedCompareExchange(&stopping_, 0, 0)) {
    for (Buffer& b : buffers_)
      if (b.header.dwFlags & WHDR_DONE) Refill(b);
  }
}

// Queued frames, or silence while the queue fills up again after running dry.
void AudioOutput::Refill(Buffer& b) {
  EnterCriticalSection(&lock_);
  if (!flowing_ && (queue_.size() >= startLevel_ || (draining_ && queue_.size() > 0))) flowing_ = true;
  size_t given = flowing_ ? queue_.pull(b.samples.data(), kBufferFrames) : 0;
  LeaveCriticalSection(&lock_);
  if (!flowing_) std::fill(b.samples.begin(), b.samples.end(), int16_t(0));
  if (given < size_t(kBufferFrames)) flowing_ = false;
  b.header.dwFlags &= ~DWORD(WHDR_DONE);
  waveOutWrite(device_, &b.header, sizeof(b.header));
}

}  // namespace moviecontrol
