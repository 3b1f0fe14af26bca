// The control's window and what it shows: the loaded movie, its playback clock, the view
// (quality, zoom) and the double-buffered picture.
//
// The picture is rendered into the back buffer only when something changed it (a frame
// advanced, the quality, the zoom, the size, a new movie) and then copied to the screen; an
// expose just copies the buffer again. The frame timer runs only while the movie plays, so a
// stopped movie costs no CPU. Everything runs on the thread that created the window, the
// host's UI thread (the class is apartment-threaded).
//
// A view without a window still holds and steps its movie; it starts its timer once the
// host gives it a window.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "moviecontrol/server/back_buffer.h"
#include "moviecontrol/server/frame_clock.h"
#include "swf/movie/player.h"

namespace moviecontrol {

// Removes the window class when the DLL is unloaded (its window procedure goes with it).
void UnregisterViewClass();

class MovieView {
 public:
  MovieView() = default;
  ~MovieView();
  MovieView(const MovieView&) = delete;
  MovieView& operator=(const MovieView&) = delete;

  bool Create(HWND parent, const RECT& bounds, std::string* error);
  bool SetBounds(const RECT& bounds);
  HWND Window() const { return hwnd_; }

  // Shows `player` from its first frame, playing when `play`; null shows no movie.
  void Load(std::unique_ptr<swf::Player> player, bool play, bool loop);
  bool HasMovie() const { return player_ != nullptr; }
  int TotalFrames() const { return player_ ? player_->totalFrames() : 0; }
  int CurrentFrame() const { return player_ ? player_->currentFrame() : 0; }
  bool Playing() const { return player_ && player_->playing(); }
  // Whether frames still need ticks: the movie plays, or its scripts and clips go on while
  // its own timeline stands.
  bool Animating() const { return player_ && player_->animating(); }

  void Play();
  void Stop();
  void SetLoop(bool on);
  void Back();
  void Forward();
  void Rewind();
  void GotoFrame(int frame);

  // Asks the message loop to call onCommandsPosted soon (at once when there is no window:
  // then nobody hosts the movie to hear its requests).
  void PostCommands();
  std::function<void()> onCommandsPosted;

  void SetQuality(swf::Quality quality);
  // percent > 0 multiplies the magnification (never below the whole movie); 0 shows the
  // whole movie again.
  void Zoom(int percent);
  // The movie fitted to the window (the default) or shown at its own size, centred.
  void SetNoScale(bool on);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  bool HandleInput(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  bool HandleMouse(UINT msg, WPARAM wp, LPARAM lp);
  bool HandleKey(UINT msg, WPARAM wp);
  // The stage point under a client-area point.
  void StagePoint(int x, int y, float* stageX, float* stageY) const;
  bool TakesPress(int x, int y) const;
  bool SetMovieCursor(LPARAM lp);
  // Input may have moved the movie anywhere: draw again and tick if it now needs ticks.
  void AfterInput();
  void Paint(HDC dc);
  void PictureChanged();
  void ResetView();
  void UpdateTimer();
  void ArmTimer();
  void StopTimer();
  void OnFrameTimer();

  HWND hwnd_ = nullptr;
  std::unique_ptr<swf::Player> player_;
  BackBuffer buffer_;
  bool dirty_ = true;
  swf::Quality quality_ = swf::Quality::High;
  swf::View view_;
  FrameClock clock_;
  bool timerRunning_ = false;
};

}  // namespace moviecontrol
