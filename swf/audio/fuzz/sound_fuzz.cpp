// Fuzz target: any bytes as a movie, played for its sound: event and stream sounds of every
// format (MP3 through libmpg123), mixed tick by tick, with gotos, a stop and a restart, and
// more sound than frames pulled at times so the timeline skips. Nothing may crash, hang or
// grow without bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "swf/audio/host/mpg123_port.h"
#include "swf/host.h"
#include "swf/movie/player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  swf::audio::Mpg123Port mp3;
  swf::HostPorts ports;
  ports.mp3 = &mp3;
  auto player = swf::Player::load(data, size, &error, ports);
  if (!player) return 0;
  std::vector<int16_t> out(2 * 4096);
  const int frames = player->totalFrames();
  for (int i = 0; i < 8; ++i) {
    player->mixAudio(out.data(), i == 5 ? 4096 : 1837);
    player->tick();
    if (i == 2) player->gotoFrame(frames - 1);
    if (i == 3) player->stop();
    if (i == 4) player->play();
    if (i == 6) player->gotoFrame(frames / 2);
  }
  return 0;
}
