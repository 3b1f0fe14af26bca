// The MP3 port on the host: libmpg123 (Debian's libmpg123-dev). Not part of the portable
// engine; the host tools, tests and benchmarks link it (target swf_mp3_host).
#pragma once

#include "swf/audio/mp3_port.h"

namespace swf::audio {

class Mpg123Port : public Mp3Port {
 public:
  std::unique_ptr<Mp3Decoder> open() override;
};

}  // namespace swf::audio
